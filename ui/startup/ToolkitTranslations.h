#pragma once

class QCoreApplication;
class QString;

// Loads the toolkit's own Japanese texts (the fields' context menus, the scroll bars' menu,
// the buttons of message boxes), so that they read like the rest of the window whatever the
// user's locale. Returns whether they were found; without them those texts stay in English.
bool installToolkitTranslations(QCoreApplication &application);

// The folder that holds the toolkit's translations (qtbase_ja.qm) on this system.
QString toolkitTranslationsFolder();
