#pragma once

// The numbers of the window's controls, commands and pictures. Language files key their texts
// by these numbers, so they never change.
namespace vantrel::ui {

// Children of the pages window.
namespace ctrl {
inline constexpr int kArtistBox = 2;
inline constexpr int kFindIt = 3;
inline constexpr int kEngineList = 4;
inline constexpr int kDownloadList = 5;
inline constexpr int kResultList = 6;
inline constexpr int kPlayList = 8;
inline constexpr int kProgress = 9;
inline constexpr int kFilesLabel = 10;
inline constexpr int kFiles = 11;
inline constexpr int kAvailableLabel = 12;
inline constexpr int kAvailable = 13;
inline constexpr int kSongBox = 14;
inline constexpr int kArtistLabel = 15;
inline constexpr int kSongLabel = 16;
// The results list's filter box, its "Available only" check and its count of shown rows.
inline constexpr int kResultsFilter = 32960;
inline constexpr int kResultsAvailableOnly = 32961;
inline constexpr int kResultsCount = 32962;
inline constexpr int kNoId = 65535;
inline constexpr int kSplashProgress = 1016;
}  // namespace ctrl

// Dialog templates and the controls of the dialogs.
namespace dlg {
inline constexpr int kAboutTemplate = 100;
inline constexpr int kOptionsTemplate = 135;
inline constexpr int kSettingsTemplate = 140;
inline constexpr int kRenameTemplate = 150;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kMusicDir = 1008;
inline constexpr int kPlaySounds = 1009;
// "Show notices": desktop notices of downloads that end while the window is not active.
inline constexpr int kShowNotices = 32863;
inline constexpr int kBrowseMusicDir = 1010;
inline constexpr int kClearLastSearches = 1011;
inline constexpr int kMaxHistoryItems = 1012;
inline constexpr int kRenameName = 1014;
inline constexpr int kAboutText = 1018;
inline constexpr int kGeneralGroup = 1019;
inline constexpr int kMusicDirGroup = 1020;
inline constexpr int kMaxHistoryLabel = 1021;
inline constexpr int kRenameLabel = 1022;
inline constexpr int kLanguageList = 1444;
// How many downloads run at once, and the speed limit they share.
inline constexpr int kMaxDownloadsLabel = 32975;
inline constexpr int kMaxDownloads = 32976;
inline constexpr int kSpeedLimitLabel = 32977;
inline constexpr int kSpeedLimit = 32978;
inline constexpr int kLanguageGroup = 1491;
}  // namespace dlg

// Commands of the menu, tool bar, accelerators and context menus.
namespace cmd {
inline constexpr int kSearchEnginePageMenu = 32772;
inline constexpr int kHelp = 32778;
inline constexpr int kFindItButton = 32782;
inline constexpr int kTellAFriend = 32784;
inline constexpr int kDownloadPage = 32785;
inline constexpr int kSearchEnginePage = 32786;
inline constexpr int kPopupDownload = 32787;
inline constexpr int kVisitWebSite = 32789;
inline constexpr int kOptionsMenu = 32798;
inline constexpr int kHelpContents = 32800;
inline constexpr int kFindItEnter = 32803;
inline constexpr int kDownloadPageMenu = 32805;
inline constexpr int kPlayListPageMenu = 32806;
inline constexpr int kSearchPageMenu = 32807;
inline constexpr int kOptions = 32809;
inline constexpr int kSearchPage = 32812;
inline constexpr int kPlayListPage = 32814;
inline constexpr int kFindItMenu = 32816;
inline constexpr int kCancelDownload = 32817;
inline constexpr int kClearDownload = 32818;
inline constexpr int kCancelAll = 32820;
inline constexpr int kClearAll = 32821;
inline constexpr int kRowCancel = 32822;
inline constexpr int kRowClear = 32823;
inline constexpr int kRowResume = 32824;
inline constexpr int kRenameFile = 32826;
inline constexpr int kDeleteFile = 32830;
inline constexpr int kRefresh = 32831;
inline constexpr int kDownloadFile = 32832;
inline constexpr int kPlayFile = 32833;
inline constexpr int kRenameKey = 32834;
inline constexpr int kRefreshKey = 32835;
inline constexpr int kNextPage = 32836;
inline constexpr int kPopupCopyUrl = 32841;
inline constexpr int kCopyUrl = 32842;
inline constexpr int kDeleteKey = 32843;
inline constexpr int kSettings = 32844;
// Ends every crawl of the current search, also after the button has returned to "Find It!".
inline constexpr int kStopSearch = 32851;
// Resumes every paused download (the download list's context menu).
inline constexpr int kResumeAll = 32860;
// The Search menu's "Download a Link...": the address on the clipboard, or one asked for.
inline constexpr int kDownloadLink = 32861;
// Ctrl+V in the download list: the address on the clipboard.
inline constexpr int kPasteLink = 32862;
// The Search menu and the Search Engine list's context menu: the user's list of sites.
inline constexpr int kAddSite = 32900;
inline constexpr int kEditSite = 32901;
inline constexpr int kRemoveSite = 32902;
// Switches the selected site on or off.
inline constexpr int kToggleSite = 32903;
// The download list: a waiting row one place ahead or back in the queue, finished rows
// cleared, a finished row's file opened or shown in its folder.
inline constexpr int kMoveUp = 32970;
inline constexpr int kMoveDown = 32971;
inline constexpr int kClearFinished = 32972;
inline constexpr int kOpenFile = 32973;
inline constexpr int kOpenFolder = 32974;
// The results list's context menu: the found song's page and its licence, in the browser.
inline constexpr int kPopupOpenSongPage = 32990;
inline constexpr int kPopupOpenLicence = 32991;
// Plays the selected found file from the network (the results menu, the tool bar, Space).
inline constexpr int kListen = 32980;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;
}  // namespace cmd

// Pictures of the splash and the Setting dialog, named :/bitmaps/<id>.png.
namespace bmp {
inline constexpr int kBuiltInFlag = 161;
inline constexpr int kSplash = 165;
}  // namespace bmp

// The language key of the first list heading; the others follow in list and column order.
inline constexpr int kFirstHeadingKey = 40000;

}  // namespace vantrel::ui
