#pragma once

class QMimeData;

// Marks clipboard data as a secret in the way this desktop's clipboard managers understand,
// so that they keep it out of their history. Pasting is not affected.
void markAsSecret(QMimeData &data);

// Whether the data already carries that mark.
bool isMarkedSecret(const QMimeData &data);
