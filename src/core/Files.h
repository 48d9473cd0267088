#pragma once
// File-system steps that keep data safe: private permissions and durable renames.

#include <QString>

namespace Files {

// Readable and writable by the owner only (0600): patient data never lies open
// to the other users of the machine.
bool makePrivate(const QString& path);
// Flushes the folder's entries to disk, so that a rename in it survives a power cut.
void syncFolder(const QString& folder);
// Makes destination an exact copy of source, written beside it and renamed, so a
// failed copy leaves the old file. Throws std::runtime_error with the reason.
void copyFile(const QString& source, const QString& destination);
// The program's private temporary folder for this user: <temp>/harborlind-<uid>,
// made when missing, used only when it is a folder of this user's with mode 0700;
// otherwise a new one of this process's (mkdtemp). Throws std::runtime_error when
// none can be made.
QString privateTempFolder();
// Why a file step failed, in words a receptionist understands ("the disk is full").
QString reasonOf(int error);

}  // namespace Files
