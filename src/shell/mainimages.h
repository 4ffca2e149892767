#pragma once

// The main window's image lists, filled by index from the desktop's icon theme; the connection
// icons of the server kinds are drawn in code.

class TImageList;

namespace MainImages
{
// Indexes of the tree images that are not object kinds or server kinds.
constexpr int Connections = 0;
constexpr int SortAscending = 82;
constexpr int SortDescending = 83;
constexpr int AutoCommitOn = 84;
constexpr int AutoCommitOff = 85;
constexpr int TreeImageCount = 86;

// Indexes of the command images.
constexpr int NewObject = 0;
constexpr int Delete = 1;
constexpr int Open = 2;
constexpr int Design = 3;
constexpr int Save = 4;
constexpr int SaveAs = 5;
constexpr int ParentFolder = 6;
constexpr int ImportData = 11;
constexpr int ExportData = 12;
constexpr int Copy = 19;
constexpr int Paste = 20;
constexpr int Execute = 24;
constexpr int NewConnection = 36;
constexpr int Information = 44; // log messages
constexpr int Error = 45;
constexpr int PriorFolder = 46;
constexpr int NextFolder = 47;
constexpr int Refresh = 48;
constexpr int Commit = 49;
constexpr int Rollback = 50;
constexpr int Console = 51;
constexpr int Bookmarks = 52;
constexpr int NewQuery = 53;
constexpr int GrantAll = 34;
constexpr int RevokeAll = 35;
constexpr int Attach = 54;
constexpr int CommandImageCount = 55;
} // namespace MainImages

// The tree images (also the list's small and large images): server kinds, object kinds, sort
// arrows and the auto-commit states. The list's size decides the size drawn.
void FillTreeImages(TImageList *Images);
// The images of the tool bars and pop-up menus.
void FillCommandImages(TImageList *Images);
