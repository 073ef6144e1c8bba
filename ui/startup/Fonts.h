#pragma once

// Maps the Windows font names used in the window designs, and the dialog faces Windows gives
// the toolkit's own texts, to installed Japanese faces, so that kana render in a Japanese font
// instead of a Latin fallback.
void installFontSubstitutions();
