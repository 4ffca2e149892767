#pragma once

// The files an export writes: names made from object names, and zip archives.

#include <QString>

// An object name as a file name inside the output folder: characters that would reach another
// folder ("/", "\") or that no file name can hold (NUL, control characters) become "_", so
// "../escape" gives ".._escape", never a path. An empty name gives "dataset".
QString SafeFileBaseName(const QString &ObjectName);

// Writes the archive with the file as its one entry (named by the file's own name), replacing
// the archive only once it is complete. Raises Exception on failure.
void ZipSingleFile(const QString &ZipFileName, const QString &FileName);
