// The updater's work on disk and with the server: hashing, the documents,
// the update cache "Updata\", the pending-update list and applying it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "update_documents.h"

// Set by the start-up before anything else runs.
extern std::string Update_ProgramFolder;  // ends with "\"
extern std::string Update_ExeName;        // the running program's file name
extern std::string Update_LocalVersion;
extern std::string Update_ServerVersion;
extern std::string Update_ServerExe;
extern std::vector<UpdateFileEntry> Update_FileList;

// The update server's base address (ends with "/").
const char* Update_BaseAddress();

std::string Update_BytesToHex(const std::string& data, bool separated);
// The hash as upper-case hex: 0 or 1 MD5, 2 MD2, 3 MD4, 4 SHA-1, 5 SHA-256,
// 6 SHA-384, 7 SHA-512; empty for another index or a failure.
std::string Update_HashBytes(const std::string& data, int algorithm);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> Update_ReadFile(const std::string& path);
bool Update_WriteFile(const std::string& path, const std::string& bytes);
// UTF-8 to code page 936 for the XML reader.
std::optional<std::string> Update_Utf8ToCodePage(const std::string& utf8);

std::string Update_CacheFolder();
std::string Update_PendingListPath();

bool Update_FetchVersionDocument(std::string* version, std::string* notes);
bool Update_FetchFileList();
// Writes the list under a temporary name, then renames it into place.
bool Update_WritePendingList(const std::vector<UpdateFileEntry>& files);
// Creates the target's folder and moves (else copies) the file there.
bool Update_MoveIntoPlace(const std::string& source, const std::string& target);
// Ends every other process whose program lies directly in the folder and
// waits a bounded time for each to be gone.
void Update_TerminateFolderProcesses(const std::string& folder);
// True when a pending list was found, loaded and applied. A list that does
// not load is renamed to "Updata\Vendralist.bad".
bool Update_ApplyPending(bool restart);
// The registry path of one value of the uninstall registration.
std::string Update_RegistrationValue(const char* name);
