/*
 * Declares the lookup of the built-in English texts, the filler of numbered placeholders, and the
 * string IDs that modules share. A constant in ids is only a number, which StringTable, a language
 * pack or StatusWords turns into text. The constants are grouped by feature rather than sorted,
 * unlike the table in string_table.cpp. Nothing checks them for duplicates, so a new one needs a
 * number that no other constant uses. A text with %1 to %3 expects as many arguments, passed to
 * FormatText in the order of the numbers.
 */
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The program's built-in English texts, by string ID.
class StringTable {
public:
    // Null when the table has no string with that ID.
    [[nodiscard]] static std::optional<std::string_view> Find(int id);
    // The string, or an empty text when there is none.
    [[nodiscard]] static std::string Get(int id);
};

// Fills the placeholders %1, %2, ... of a text with the arguments in order; a placeholder
// without an argument is dropped.
[[nodiscard]] std::string FormatText(std::string_view pattern,
                                     std::initializer_list<std::string_view> args);

// String IDs that several modules use by name.
namespace ids {
// IDs 103 to 116 are connection steps and errors that StatusWords lists as status texts. Its
// parser matches only a single %1, so each of their texts, built-in or translated, needs at most
// one placeholder to be read back from a row.
inline constexpr int kConnectedTo = 103;
inline constexpr int kResolvingName = 104;
inline constexpr int kResolvedName = 105;
inline constexpr int kConnectingTo = 106;
inline constexpr int kRedirectingTo = 107;
// This text and those of 112, 113 and 116 hold no placeholder, so the status parser accepts them
// only on an exact match.
inline constexpr int kGettingFileInformation = 108;
inline constexpr int kErrorDownloadStart = 110;
inline constexpr int kErrorConnecting = 111;
inline constexpr int kErrorNoResponse = 112;
inline constexpr int kErrorNoHttpResponse = 113;
inline constexpr int kErrorDownloading = 114;
inline constexpr int kRetrievingFile = 116;
// kSizeOfSize and kMinutesSeconds take two arguments, with %1 before %2 in the English text;
// kSeconds and kMinutes take one.
inline constexpr int kSizeOfSize = 117;
inline constexpr int kSeconds = 118;
inline constexpr int kMinutes = 119;
inline constexpr int kMinutesSeconds = 120;
// Each size text keeps its unit word in the text around a single %1, so a translation can place or
// change the unit; kGigaBytes, further down, follows the same form.
inline constexpr int kBytes = 121;
inline constexpr int kKiloBytes = 123;
inline constexpr int kMegaBytes = 125;
inline constexpr int kTimeLeft = 127;
// The built-in question holds a line break between its two sentences and puts the %1 argument
// inside single quotes.
inline constexpr int kReplaceQuestion = 130;
inline constexpr int kErrorOpeningFile = 131;
inline constexpr int kBytesPerSecond = 32769;
inline constexpr int kKiloBytesPerSecond = 32770;
inline constexpr int kAppTitle = 57344;
inline constexpr int kIdlePrompt = 57345;
// kAvailable is a status text too; the parser compares whole texts, so editing its built-in string
// changes which row texts are recognized as it.
inline constexpr int kAvailable = 61204;
inline constexpr int kNoSearchKeys = 61206;
inline constexpr int kNoFileToDownload = 61207;
inline constexpr int kNoFileToCancel = 61219;
inline constexpr int kNoFileToResume = 61225;
inline constexpr int kNoItemSelected = 61227;
inline constexpr int kAccessDenied = 61228;
inline constexpr int kRedirectNoLocation = 61229;
inline constexpr int kRedirectUnparsable = 61230;
inline constexpr int kRedirectNotHttp = 61231;
// The built-in text ends with a space and has no placeholder, so whatever follows it is appended,
// not filled in.
inline constexpr int kGotStatusCode = 61232;
inline constexpr int kSlotsInUse = 61236;
inline constexpr int kHelpFileMissing = 61237;
inline constexpr int kEngineSearching = 61238;
// kEngineFilesFound takes two arguments, with %1 before the colon and %2 before the word files.
inline constexpr int kEngineFilesFound = 61239;
inline constexpr int kEngineNothingFound = 61280;
inline constexpr int kSearchStopped = 61281;
inline constexpr int kCredentialsRefused = 61282;
inline constexpr int kDownloadPaused = 61283;
inline constexpr int kCredentialsPrompt = 61284;
inline constexpr int kUserNameLabel = 61285;
inline constexpr int kPasswordLabel = 61286;
// kRetryingIn is the only built-in text with three placeholders, %1 to %3; FormatText reads
// placeholders up to %9.
inline constexpr int kRetryingIn = 61300;
inline constexpr int kNoDownloadAddress = 61301;
inline constexpr int kDownloadAddressPrompt = 61302;
inline constexpr int kNoticeFinished = 61303;
inline constexpr int kNoticeFailed = 61304;
inline constexpr int kAnswerEndedShort = 61360;
inline constexpr int kTooSlow = 61361;
inline constexpr int kHeadersTooSlow = 61362;
inline constexpr int kRedirectToHttpRefused = 61363;
inline constexpr int kFoundUnfinished = 61364;
inline constexpr int kMusicDirNotAbsolute = 61365;
inline constexpr int kDurationLeft = 61380;  // the remaining time of a download, alone
// A found file whose first bytes hold no MPEG audio: a page, a text, an archive.
inline constexpr int kNotAnMp3 = 61381;
inline constexpr int kAlreadyComplete = 61382;
inline constexpr int kExistsUseReplace = 61383;
inline constexpr int kExistsKept = 61384;
inline constexpr int kAnswerNotHttp = 61385;
// These IDs lie below those just above them; only the built-in table must be sorted, so order
// inside this header carries no meaning. kMusicDirFallback takes two folders, the refused one
// first.
inline constexpr int kMusicDirFallback = 61240;
inline constexpr int kPartOfFileOnly = 61241;
inline constexpr int kAnswerWithoutFile = 61242;
inline constexpr int kFileNowExists = 61243;
inline constexpr int kPageFailed = 61244;
inline constexpr int kPageLimitReached = 61245;
// The user's search sites.
inline constexpr int kSitesFileSetAside = 61330;
inline constexpr int kSitesFileNotSetAside = 61331;
inline constexpr int kSitesNotSaved = 61332;
inline constexpr int kSiteNameEmpty = 61333;
inline constexpr int kSiteBadText = 61334;
inline constexpr int kSiteTemplateNotHttp = 61335;
// The braces in this text are literal: FormatText replaces only % followed by a digit, so {artist}
// and the other names reach the user unchanged, as they also do in kSiteTemplateHelp.
inline constexpr int kSiteTemplateNoPlaceholder = 61336;
inline constexpr int kSiteHomeNotHttp = 61337;
inline constexpr int kSitePageParamEmpty = 61338;
inline constexpr int kSiteNameTaken = 61339;
inline constexpr int kNoSiteEnabled = 61340;
inline constexpr int kSiteDialogAddTitle = 61341;
inline constexpr int kSiteDialogEditTitle = 61342;
inline constexpr int kSiteNameLabel = 61343;
inline constexpr int kSiteHomeLabel = 61344;
inline constexpr int kSiteTemplateLabel = 61345;
inline constexpr int kSitePageParamLabel = 61346;
inline constexpr int kSiteFollowLabel = 61347;
inline constexpr int kSiteEnabledLabel = 61348;
inline constexpr int kSiteTemplateHelp = 61349;
// kSiteTestLabel takes two arguments, the artist as %1 and the song as %2.
inline constexpr int kSiteTestLabel = 61350;
inline constexpr int kRemoveSiteQuestion = 61351;
inline constexpr int kSiteNoSuchSite = 61352;
inline constexpr int kFollowPageFailed = 61353;
inline constexpr int kArchiveMalformed = 61354;
// The play list and the dialogs.
inline constexpr int kNoSuchFileToPlay = 61208;
inline constexpr int kFileNotFound = 61210;
inline constexpr int kNoSuchFileToDelete = 61215;
// kTheFile ends with a space and kCanNotBeDeleted starts with one, so a name placed between them
// reads as one sentence without added spaces; kCanNotBeRenamed starts with a space in the same
// way.
inline constexpr int kTheFile = 61216;
inline constexpr int kCanNotBeDeleted = 61217;
inline constexpr int kNoSuchFileToRename = 61218;
inline constexpr int kNoProgramOpens = 61260;
inline constexpr int kDeleteForGood = 61261;
// The built-in text puts %1 inside escaped double quotes, so an empty name still shows as a pair
// of quotes.
inline constexpr int kBadFileName = 61262;
inline constexpr int kCanNotBeRenamed = 61263;
// The four reasons start in lower case and continue the sentence that kCanNotBeRenamed ends with a
// colon; only kSystemReported takes an argument.
inline constexpr int kNameTaken = 61264;
inline constexpr int kNotFound = 61265;
inline constexpr int kAccessWasDenied = 61266;
inline constexpr int kSystemReported = 61267;
inline constexpr int kMusicDirEmpty = 61268;
inline constexpr int kCreateFolder = 61269;
inline constexpr int kFolderNotCreated = 61270;
inline constexpr int kVersion = 61271;
// The window's own texts: captions, tabs, context menus, accessible names, and the language
// file's locale, writing direction and the words it leaves as in English.
inline constexpr int kFindItCaption = 61400;
inline constexpr int kStopCaption = 61401;
inline constexpr int kNotConnected = 61402;
inline constexpr int kTabEngines = 61403;
inline constexpr int kTabSearch = 61404;
inline constexpr int kTabDownloads = 61405;
inline constexpr int kTabPlayList = 61406;
inline constexpr int kTabStripName = 61407;
// The three IDs from 61408 on hold settings of the language rather than sentences; the built-in
// ones are a locale name, a direction word and an empty text.
inline constexpr int kLanguageLocale = 61408;
inline constexpr int kLayoutDirection = 61409;
inline constexpr int kSameAsEnglish = 61410;
inline constexpr int kMenuDownload = 61411;
inline constexpr int kMenuCopyUrl = 61412;
inline constexpr int kMenuCancelRow = 61413;
inline constexpr int kMenuClearRow = 61414;
inline constexpr int kMenuResumeRow = 61415;
inline constexpr int kMenuResumeAll = 61416;
inline constexpr int kBrowserNotOpened = 61417;
inline constexpr int kHelpNotOpened = 61418;
inline constexpr int kNameArtistBox = 61420;
inline constexpr int kNameSongBox = 61421;
inline constexpr int kNameProgress = 61422;
inline constexpr int kNameEngineList = 61423;
inline constexpr int kNameResultList = 61424;
inline constexpr int kNameDownloadList = 61425;
inline constexpr int kNamePlayList = 61426;
inline constexpr int kNameToolBar = 61427;
inline constexpr int kNameStatusLine = 61428;
inline constexpr int kNameMenuBar = 61429;
inline constexpr int kGigaBytes = 61430;
// The results list's filter: how many rows it shows of all found, its hint, its check box and
// its name for screen readers.
inline constexpr int kResultsShown = 61480;
// kResultsShown takes two counts, %1 shown of %2; the hint names its own shortcut in parentheses.
inline constexpr int kResultsFilterHint = 61481;
inline constexpr int kResultsAvailableOnly = 61482;
inline constexpr int kNameResultsFilter = 61483;
// The download queue and finished downloads.
inline constexpr int kQueued = 61490;
inline constexpr int kDoneAt = 61491;
inline constexpr int kMenuMoveUp = 61492;
inline constexpr int kMenuMoveDown = 61493;
inline constexpr int kMenuClearFinished = 61494;
inline constexpr int kMenuOpenFile = 61495;
inline constexpr int kMenuOpenFolder = 61496;
inline constexpr int kHeld = 61497;
inline constexpr int kDownloadsStatus = 61498;
inline constexpr int kFolderNotOpened = 61499;
inline constexpr int kNoticeOpen = 61500;
inline constexpr int kNoticeOpenFolder = 61501;
inline constexpr int kNoSpeedLimit = 61502;
// The queue block runs from 61490 to 61503 without gaps, and 61504 to 61509 are free before the
// song fields start.
inline constexpr int kNoFinishedDownload = 61503;
inline constexpr int kSongTitle = 61510;
inline constexpr int kSongArtist = 61511;
inline constexpr int kSongAlbum = 61512;
inline constexpr int kSongLength = 61513;
// The archive's manners and its files' checksums.
inline constexpr int kArchiveSlowDown = 61520;
inline constexpr int kArchiveNarrow = 61521;
inline constexpr int kArchiveSkipped = 61522;
inline constexpr int kChecksumMismatch = 61523;
inline constexpr int kChecksumAgain = 61524;
// The open music libraries.
inline constexpr int kLibraryMalformed = 61530;
inline constexpr int kLibraryError = 61531;
inline constexpr int kLibraryRefused = 61532;
inline constexpr int kJamendoNoClientId = 61533;
inline constexpr int kSiteClientIdLabel = 61534;
// The results list's song columns, its rows' tips and menu.
inline constexpr int kColumnBitrate = 61550;
inline constexpr int kColumnCopies = 61551;
inline constexpr int kColumnLicence = 61552;
inline constexpr int kBitrateKbps = 61553;
inline constexpr int kBitrateVbr = 61554;
inline constexpr int kMenuOpenSongPage = 61555;
inline constexpr int kMenuOpenLicence = 61556;
inline constexpr int kTipLicence = 61557;
inline constexpr int kTipSongPage = 61558;
inline constexpr int kLibrarySlowDown = 61580;
inline constexpr int kSiteKindLabel = 61581;
inline constexpr int kSiteKindHtml = 61582;
inline constexpr int kSiteKindArchive = 61583;
inline constexpr int kSiteKindOpenverse = 61584;
inline constexpr int kSiteKindJamendo = 61585;
inline constexpr int kSiteKindCcmixter = 61586;
inline constexpr int kSiteRootLabel = 61587;
inline constexpr int kSongPageTip = 61588;
inline constexpr int kSongLicenceTip = 61589;
// Figures of the download rows.
inline constexpr int kMegaBytesPerSecond = 61535;
inline constexpr int kDecimalSeparator = 61536;
inline constexpr int kPaused = 61537;
// The Search Engine page's status words, a downloaded found file, and Listen.
inline constexpr int kEngineBusy = 61600;
// kDownloaded, below, is one of StatusWords' status texts, so its translations must keep at most
// one placeholder.
inline constexpr int kEngineDone = 61601;
inline constexpr int kEngineFailed = 61602;
inline constexpr int kEngineOff = 61603;
inline constexpr int kDownloaded = 61604;
inline constexpr int kMenuListen = 61605;
inline constexpr int kListenStop = 61606;
inline constexpr int kNoSoundDevice = 61607;
inline constexpr int kListening = 61608;
inline constexpr int kListenFailed = 61609;
inline constexpr int kNamePlayBar = 61610;
inline constexpr int kNameListenPosition = 61611;
inline constexpr int kNameListenVolume = 61612;
// The Listen block runs from 61605 to 61613 without gaps, and 61613 is the largest ID here.
inline constexpr int kListenPlay = 61613;
}  // namespace ids

}  // namespace vantrel
