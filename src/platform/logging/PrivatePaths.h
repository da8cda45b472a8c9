#pragma once

#include <QString>

namespace logweave {

// Creates the folder and any missing parents; every folder created here and the leaf itself
// get mode 0700. Existing parents keep their mode. False when the leaf cannot be made a
// private folder of ours.
bool ensurePrivateDirectory(const QString &path);

// Opens (creating when missing) a file for appending with mode 0600, without following a
// symbolic link at the last component. Returns the descriptor or -1.
int openPrivateFileForAppend(const QString &path);

} // namespace logweave
