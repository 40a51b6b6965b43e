// The single place where an ISIS message becomes work: stamps and logs it, enforces the
// handle block's mode, routes it, passes the rest down the module chain and turns thrown
// codes into result codes.

#include <windows.h>

#include <cstring>
#include <new>

#include "core/code_of.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/message_names.h"
#include "core/scoped.h"
#include "core/settings/setscan.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/isis_runtime.h"

namespace {

// Tag writes in this range stay with the driver and are not passed down the chain.
constexpr uint16_t PRIVATE_TAG_FIRST = 0x700;
constexpr uint16_t PRIVATE_TAG_LAST = 0x76A;
// The runtime's text of a code is at most this long; hosts pass buffers that hold it.
constexpr size_t ERROR_STRING_SIZE = 128;
// The module word of a combined code lies in the ISIS range once these bits are set.
constexpr uint32_t MODULE_CODE_BITS = 0xFF800000;

// While the block is in extra-driver mode Dispatch refuses whatever is not listed here, before
// routing it. PIX_DRV_EDRIVER has to stay in the list, or the driver could not be ended in that
// mode.
bool PassesInExtraDriverMode(uint16_t message) {
    switch (message) {
        case PIX_DRV_GET_STRING:
        case PIX_DRV_GET_STRING_EX:
        case PIX_DRV_EXTRADRIVER:
        case PIX_DRV_EXTRASTACK:
        case PIX_DRV_EXTRAPAGE:
        case PIX_DRV_EXTRAZONE:
        case PIX_DRV_EDRIVER:
            return true;
        default:
            return false;
    }
}

// The messages of the host's scan, from the start of a stack to its end.
bool IsScanMessage(uint16_t message) {
    switch (message) {
        case PIX_DRV_SSTACK:
        case PIX_DRV_SZONE:
        case PIX_DRV_SPAGE:
        case PIX_DRV_ESTACK:
        case PIX_DRV_EPAGE:
        case PIX_DRV_EZONE:
        case PIX_DRV_NDATA:
        case PIX_DRV_DATA:
        case PIX_DRV_STACK:
        case PIX_DRV_SCANAHEADCLEAR:
            return true;
        default:
            return false;
    }
}

// Relies on the tag-write messages having consecutive numbers, both ends included.
bool IsTagWrite(uint16_t message) {
    return message >= PIX_TAG_SET_ASCII && message <= PIX_TAG_SET_LENGTH;
}

// Network, endorser and profile messages log an enter line before and an exit line after.
class EnterExitLog {
public:
    // The exit text is kept as a pointer, not copied, so it must outlive the object; the callers
    // pass literals. The exit line is written by the destructor and so appears also when the
    // handler raises.
    EnterExitLog(const char* enter, const char* exit) : m_exit(exit) { SDKPrintMask(LogMask::ISIS_MSG, "%s", enter); }
    ~EnterExitLog() { SDKPrintMask(LogMask::ISIS_MSG, "%s", m_exit); }
    EnterExitLog(const EnterExitLog&) = delete;
    EnterExitLog& operator=(const EnterExitLog&) = delete;

private:
    const char* m_exit;
};

}  // namespace

// The boundary for exceptions: what Dispatch throws is turned into a result code here, so handlers
// may simply Raise. A negative value that a handler returns, rather than raises, goes to the host
// unchanged. NewData calls this method again from inside a message, so it must stay re-entrant,
// and the inner call logs and converts its own errors.
int32_t SDKDriverBaseC::HandleMessage(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2) {
    m_scan.lastMessageTime = GetTickCount();
    SDKPrint("in handlemessage %08x, %s, %08x, %08x", static_cast<unsigned>(ValueOf(block)),
             GetMessageName(message).c_str(), static_cast<unsigned>(lParam1), static_cast<unsigned>(lParam2));
    int32_t result;
    try {
        result = Dispatch(block, message, lParam1, lParam2);
    } catch (IsisError code) {
        // A code that already carries a module word keeps it, so an error from another module is
        // not relabelled as this driver's. A plain code gets the word the host set with
        // PIX_DRV_SET_ERROR.
        result = IsPlainResult(code) ? CombineResult(code, m_wHostError) : code;
    } catch (const std::bad_alloc&) {
        result = CombineResult(PIX_ERR_NOMEM, m_wHostError);
    } catch (...) {
        result = CombineResult(PIX_ERR_SOFTWARE, m_wHostError);
    }
    ReportResult(result);
    SDKPrint("out of handlemessage %08x, %s, %08x, %08x", static_cast<unsigned>(ValueOf(block)),
             GetMessageName(message).c_str(), static_cast<unsigned>(lParam1), static_cast<unsigned>(lParam2));
    return result;
}

// Logs the result and hands it back unchanged.
int32_t SDKDriverBaseC::ReportResult(int32_t result) {
    if (result >= 0) {
        SDKPrint("Returning SUCCESS\n");
        return result;
    }
    char text[256] = "";
    GetErrorText(this, result, text, false);
    SDKPrintMask(LogMask::ISIS_MSG, "Returning Error 0x%x (%d): \"%s\"\n", static_cast<unsigned>(result),
                 ResultErrorNumber(result), text);
    return result;
}

// Checks the handle block's mode around the routing. A null block is allowed and skips these
// checks; handlers that need a block test for it themselves.
int32_t SDKDriverBaseC::Dispatch(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2) {
    // The low word alone selects the handler. The full message still travels on, because the
    // handlers and the chain are given it too.
    const uint16_t number = static_cast<uint16_t>(message);
    if (block) {
        if (number == PIX_DRV_SDRIVER && block->blockMode == BLOCK_MODE_ORDINARY) {
            // A new start begins with no page scanned ahead in the runtime either.
            QdPassMessage(block, PIX_DRV_SCANAHEADCLEAR, 0, 0);
        }
        if (block->blockMode == BLOCK_MODE_EXTRA_DRIVER && !PassesInExtraDriverMode(number)) {
            Raise(PIX_ERR_EXTRADRIVER);
        }
    }
    const int32_t result = RouteMessage(block, message, lParam1, lParam2);
    // A scan message handled marks the time of the scan's last activity.
    if (IsScanMessage(number)) m_scan.startTime = GetTickCount();
    return result;
}

// Most cases finish the message themselves and return. A number with no case falls out of the
// switch to DispatchTagMessage, and what that does not handle either goes to the next module in
// the chain. A new message of the driver's own therefore needs a case here, or it is treated as a
// tag message or passed on.
int32_t SDKDriverBaseC::RouteMessage(PixHandleBlock* block, uint32_t message, int32_t lParam1,
                                     int32_t lParam2) {
    const uint16_t number = static_cast<uint16_t>(message);
    // Worked out for each message, but meaningful just for those whose lParam1 is a window. The
    // step through uint32_t stops sign extension: 0x80001234 stays that value in a wider pointer
    // instead of gaining leading F digits.
    const HWND parent = reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(lParam1)));
    switch (number) {
        case PIX_DRV_PERMS:
            DriverPerms(PointerOf<const char>(lParam1), static_cast<uint32_t>(lParam2));
            return 0;
        case PIX_DRV_SETNEXT:
            SetNext(PointerOf<const ChainEntry>(lParam1));
            return 0;
        case PIX_DRV_GETNEXT:
            GetNext(PointerOf<ChainEntry>(lParam2));
            return 0;
        case PIX_DRV_SET_DIALOG: {
            SDKPrintMask(LogMask::ISIS_MSG, "PIX_DRV_SET_DIALOG\n");
            // The paint callback lives until the settings dialog returns, whatever it answers.
            ScopeExit clearPaint([this] { m_pPaintCallback = nullptr, m_lPaintUserValue = 0; });
            return RunDialogWithoutOldAffects(&SDKDriverBaseC::SetDialog, parent, lParam2);
        }
        case PIX_DRV_ABOUT_DIALOG:
            SDKPrintMask(LogMask::ISIS_MSG, "About Dialog\n");
            AboutDialog(parent);
            return 0;
        case PIX_DRV_CONFIGURE: {
            // Any answer but 0 leaves the message here, so the open device is closed and reopened
            // only after the dialog answered 0.
            if (int32_t answer = ConfigureDialog(parent); answer != 0) Raise(answer);
            if (m_bDriverStarted) {
                Close();
                // Read after the dialog has returned, so that a connection it stored is the one
                // opened, not the one in use before.
                const std::string connection = ReadSetscanText(GetDriverBaseName().c_str(), "Connection");
                try {
                    Open(connection.c_str());
                } catch (IsisError code) {
                    // The chosen device may need its set-up first; the host learns of it then.
                    if (code != PIX_ERR_PARAM) throw;
                }
            }
            return 0;
        }
        case PIX_DRV_SET_MORE:
            SDKPrintMask(LogMask::ISIS_MSG, "PIX_DRV_SET_MORE\n");
            // The dialog's answer is not passed on: the host gets 0 unless the dialog raises.
            RunDialogWithoutOldAffects(
                [](SDKDriverBaseC& driver, HWND window, int32_t) { return driver.SetMoreDialog(window); }, parent,
                0);
            return 0;
        case PIX_DRV_AREA_DIALOG:
            SDKPrintMask(LogMask::ISIS_MSG, "Area Dialog\n");
            AreaDialog(parent, lParam2);
            return 0;
        case PIX_DRV_EXTENDED_DIALOG:
            SDKPrintMask(LogMask::ISIS_MSG, "PIX_DRV_EXTENDED_DIALOG\n");
            return RunDialogWithoutOldAffects(
                [](SDKDriverBaseC& driver, HWND window, int32_t request) {
                    return driver.ExtendedDialog(window, PointerOf<ModelessDialogRequest>(request));
                },
                parent, lParam2);
        case PIX_DRV_SET_PAINT_CALLBACK:
            SDKPrintMask(LogMask::ISIS_MSG, "PIX_DRV_SET_PAINT_CALLBACK\n");
            ExchangePaintCallback(reinterpret_cast<PaintCallback>(static_cast<uintptr_t>(static_cast<uint32_t>(lParam1))),
                                  lParam2);
            return 0;
        case PIX_DRV_WIA_DIALOG:
            SDKPrintMask(LogMask::ISIS_MSG, "PIX_DRV_WIA_DIALOG\n");
            return RunDialogWithoutOldAffects(
                [](SDKDriverBaseC& driver, HWND window, int32_t request) {
                    return driver.WiaDialog(window, PointerOf<ModelessDialogRequest>(request));
                },
                parent, lParam2);
        case PIX_DRV_SET_ERROR:
            SDKPrintMask(LogMask::ISIS_MSG, "PIX_DRV_SET_ERROR (Err=%d (0x%x)\n", lParam1,
                         static_cast<unsigned>(lParam1));
            // Only the low 16 bits are kept. From now on this word marks the driver's own errors:
            // HandleMessage adds it to plain codes that are raised, and GetString takes codes that
            // carry it as its own.
            m_wHostError = static_cast<uint16_t>(lParam1);
            return 0;
        case PIX_DRV_GET_STRING:
            GetString(lParam1, PointerOf<char>(lParam2));
            return 0;
        case PIX_DRV_GET_EXTENDED_ERROR_LENGTH:
            return GetExtendedErrorLength();
        case PIX_DRV_GET_EXTENDED_ERROR:
            GetExtendedError(lParam1, PointerOf<char>(lParam2));
            return 0;
        case PIX_TAG_SAVE_FILE:
        case PIX_TAG_RESTORE_FILE:
        case PIX_TAG_SAVE_FILEEX:
        case PIX_TAG_RESTORE_FILEEX:
            // While a scan works on the snapshot the files would mix two value sets.
            if (m_scan.snapshot) return 0;
            if (number == PIX_TAG_SAVE_FILE) TagSaveFile(PointerOf<const char>(lParam1), PointerOf<const char>(lParam2));
            if (number == PIX_TAG_RESTORE_FILE)
                TagRestoreFile(PointerOf<const char>(lParam1), PointerOf<const char>(lParam2));
            if (number == PIX_TAG_SAVE_FILEEX) TagSaveFileEx(PointerOf<void>(lParam1), PointerOf<void>(lParam2));
            if (number == PIX_TAG_RESTORE_FILEEX) TagRestoreFileEx(PointerOf<void>(lParam1), PointerOf<void>(lParam2));
            return 0;
        case PIX_DRV_NDRIVER:
            NewDriver();
            return 0;
        case PIX_DRV_NSTACK:
        case PIX_DRV_NPAGE:
        case PIX_DRV_NZONE:
            SDKPrintMask(LogMask::ISIS_MSG,
                         number == PIX_DRV_NSTACK  ? "New Stack (lParam1=%ld)\n"
                         : number == PIX_DRV_NPAGE ? "New Page (lParam1=%ld)\n"
                                                   : "New Zone (lParam1=%ld)\n",
                         static_cast<long>(lParam1));
            return NewStackPageZone(block, message, lParam1, lParam2);
        case PIX_DRV_SDRIVER: {
            // A start replaces the managers and the device that an open batch's threads work
            // with: the host ends the batch first.
            if (m_scan.state != ScanIdle) {
                SDKPrintMask(LogMask::ISIS_MSG, "StartDriver refused: a batch is open (state %d)\n",
                             m_scan.state.load());
                Raise(PIX_ERR_BUSY);
            }
            const int32_t result = StartDriver();
            // Has to follow StartDriver, so that the table takes the ids the tags have after the
            // start. When StartDriver raises, the table is left as it was.
            FixUpTagIds();
            return result;
        }
        case PIX_DRV_SSTACK:
        case PIX_DRV_SZONE:
            SDKPrintMask(LogMask::ISIS_MSG,
                         number == PIX_DRV_SSTACK ? "PIX_DRV_SSTACK\n" : "PIX_DRV_SZONE\n");
            return 0;
        case PIX_DRV_SPAGE:
            // The tag is optional, hence the null test. In state ScanTags its value is left
            // standing for the page.
            if (m_scan.state != ScanTags && m_tags.jobSepDetected) m_tags.jobSepDetected->SetLong(0, 0);
            StartPage(true);
            return 0;
        case PIX_DRV_EDRIVER:
            EndDriver();
            return 0;
        case PIX_DRV_ESTACK:
        case PIX_DRV_EPAGE:
        case PIX_DRV_EZONE: {
            SDKPrintMask(LogMask::ISIS_MSG, number == PIX_DRV_ESTACK  ? "End Stack\n"
                                            : number == PIX_DRV_EPAGE ? "End Page\n"
                                                                      : "End Zone\n");
            return EStack(block, message, lParam1, lParam2);
        }
        case PIX_DRV_NDATA:
            return NewData(block, message, lParam1, lParam2);
        case PIX_DRV_DATA:
            return PutData(lParam2, lParam1, HighWordOf(lParam1));
        case PIX_DRV_FORWARD: {
            Forward(lParam1);
            ChainEntry& next = m_chain.Current();
            // The next module's answer is dropped, and a row without a module is no error.
            if (next.handle && next.entry) next.entry(next.handle, number, lParam1, lParam2);
            return 0;
        }
        case PIX_DRV_STACK: {
            QdPassMessage(block, message, lParam1, lParam2);
            SDKPrintMask(LogMask::ISIS_MSG, "PIX_DRV_STACK\n");
            // Cleared before PageLoaded runs, so that a value set while the page is loaded
            // survives this message.
            if (m_tags.jobSepDetected) m_tags.jobSepDetected->SetLong(0, 0);
            const int32_t answer = PageLoaded(lParam1);
            // The host's variable gets the answer as it is, before the sorting below: the plain
            // code can be read there even when the message itself returns a combined one.
            if (int32_t* out = PointerOf<int32_t>(lParam2)) *out = answer;
            // These three answers are ordinary outcomes and count as success. Anything else
            // becomes an error under the block's own module word, not under the word from
            // PIX_DRV_SET_ERROR; without a block the module word is 0.
            if (answer == PIX_DRV_STACKNONE || answer == PIX_DRV_STACKNOPAGE || answer == PIX_DRV_STACKPAGE) return 0;
            return CombineResult(answer, block ? block->moduleWord : 0);
        }
        case PIX_DRV_SCANAHEADCLEAR: {
            QdPassMessage(block, message, lParam1, lParam2);
            return ScanAheadClear();
        }
        case PIX_DRV_SENDGAMMA:
            SDKPrintMask(LogMask::ISIS_MSG, "SendGamma\n");
            return SendGamma(lParam1);
        case PIX_DRV_SENDDITHER:
            SDKPrintMask(LogMask::ISIS_MSG, "SendDither\n");
            return SendDither(lParam1);
        case PIX_DRV_READGAMMAFILE:
            SDKPrintMask(LogMask::ISIS_MSG, "ReadGammaFile\n");
            return ReadGammaFile(lParam1, lParam2);
        case PIX_DRV_READDITHERFILE:
            SDKPrintMask(LogMask::ISIS_MSG, "ReadDitherFile\n");
            return ReadDitherFile(lParam1, lParam2);
        case PIX_DRV_GET_COUNTER_TAGS:
            SDKPrintMask(LogMask::ISIS_MSG, "Get Counter Tags\n");
            // GetCounterTags raises when the enable tag is missing. The test here makes the
            // message a quiet success instead, with the host's buffer left untouched, when the tag
            // is missing or 0.
            if (m_tags.counterEnable && m_tags.counterEnable->GetLong(0) != 0) {
                GetCounterTags(lParam1, lParam2);
                SDKPrintMask(LogMask::ISIS_MSG, "Get Counter Tags returns [%s]\n",
                             lParam2 ? PointerOf<const char>(lParam2) : "");
            }
            return 0;
        case PIX_DRV_SET_COUNTER_TAGS:
            SDKPrintMask(LogMask::ISIS_MSG, "Set Counter Tags gets [%s]\n",
                         lParam2 ? PointerOf<const char>(lParam2) : "");
            if (m_tags.counterEnable && m_tags.counterEnable->GetLong(0) != 0) SetCounterTags(lParam2);
            return 0;
        case PIX_DRV_NETWORK_RESPOND: {
            SDKPrintMask(LogMask::ISIS_MSG, "Enter Network Respond message.\n");
            const int32_t result = NetworkRespond();
            SDKPrintMask(LogMask::ISIS_MSG, "Exit Network Respond message.  Returning %ld\n", static_cast<long>(result));
            return result;
        }
        case PIX_DRV_NETWORK_OPEN: {
            EnterExitLog log("Enter Network Open message.\n", "Exit Network Open message.\n");
            return NetworkOpen();
        }
        case PIX_DRV_ENDORSER_PRINT_STRING: {
            EnterExitLog log("Enter Endorser Print String message.\n", "Exit Endorser Print String message.\n");
            return EndorserPrintString(lParam2);
        }
        case PIX_DRV_NETWORK_OPENDIALOG: {
            EnterExitLog log("Enter Network Open Dialog message.\n", "Exit Network Open Dialog message.\n");
            return NetworkOpenDialog(lParam1, lParam2);
        }
        case PIX_DRV_NETWORK_SHARE: {
            EnterExitLog log("Enter Network Share Scanner message.\n", "Exit Network Share Scanner message.\n");
            return NetworkShareScanner(lParam2);
        }
        case PIX_DRV_NETWORK_UNSHARE: {
            EnterExitLog log("Enter Network Stop Sharing Scanner message.\n", "Exit Network Stop Sharing Scanner message.\n");
            return NetworkStopSharing(lParam1, lParam2);
        }
        case PIX_DRV_NETWORK_ADD_CONFIG: {
            EnterExitLog log("Enter Network Add Config message.\n", "Exit Network Add Config message.\n");
            return NetworkAddConfig(lParam2);
        }
        case PIX_DRV_NETWORK_DELETE_CONFIG: {
            EnterExitLog log("Enter Network Delete Config message.\n", "Exit Network Delete Config message.\n");
            return NetworkDeleteConfig(lParam2);
        }
        case PIX_DRV_PROFILE_SAVE: {
            EnterExitLog log("Enter Profile Save message.\n", "Exit Profile Save message.\n");
            return ProfileSave(lParam2);
        }
        case PIX_DRV_PROFILE_DELETE: {
            EnterExitLog log("Enter Profile Delete message.\n", "Exit Profile Delete message.\n");
            return ProfileDelete(lParam2);
        }
        case PIX_DRV_PROFILE_IMPORT: {
            EnterExitLog log("Enter Profile Import message.\n", "Exit Profile Import message.\n");
            return ProfileImport(lParam2);
        }
        default:
            break;
    }

    // An empty optional means that this was no tag message the driver handles; a handled one
    // carries its result, which may be 0.
    if (const std::optional<int32_t> handled = DispatchTagMessage(number, lParam1, lParam2)) {
        // Reads end here with their result. A write goes on down the chain so that the modules
        // below see the new value as well, and the host then gets the chain's answer in place of
        // the driver's own.
        if (!IsTagWrite(number)) return *handled;
        const uint16_t id = TagIdOf(lParam1);
        // Both ends belong to the range: a write to 0x76A stops here with 0, one to 0x76B is
        // passed on.
        if (id >= PRIVATE_TAG_FIRST && id <= PRIVATE_TAG_LAST) return 0;
        return PassDownChain(message, lParam1, lParam2);
    }
    return PassDownChain(message, lParam1, lParam2);
}

int32_t SDKDriverBaseC::PassDownChain(uint32_t message, int32_t lParam1, int32_t lParam2) {
    SDKPrintMask(LogMask::ISIS_MSG, "HandleMessage(iMessage=0x%04x lParam1=0x%08lx lParam2=0x%08lx)\n",
                 static_cast<unsigned>(message & 0xFFFF), static_cast<unsigned long>(lParam1),
                 static_cast<unsigned long>(lParam2));
    ChainEntry& next = m_chain.Current();
    // An empty row is the end of the chain. The message then counts as accepted, even if nobody
    // knew it.
    if (!next.handle || !next.entry) return 0;
    // The next module gets the low 12 bits of the number: 0x1521 would arrive as 0x521. The log
    // line above shows 16 bits, so the two can differ.
    return next.entry(next.handle, message & 0xFFF, lParam1, lParam2);
}

int32_t SDKDriverBaseC::RunDialogWithoutOldAffects(DialogRunner dialog, HWND parent, int32_t flags) {
    // The dialogs want every affected tag reported, so the old affects rule is off while they
    // run; it comes back however the dialog ends. The value is held here, not on the tags'
    // value stack: a modeless dialog is still open when its message returns, and the level on
    // top of the stack is then the dialog's own.
    SDKTagBaseC* useOldAffects = FindTag(TagId::UseOldAffects);
    // Without the tag there is nothing to switch off or bring back.
    if (!useOldAffects) return dialog(*this, parent, flags);
    const int32_t old = TagGetLong(TagId::UseOldAffects, 0);
    TagSetLong(TagId::UseOldAffects, 0, 0);
    // This write runs in a destructor, possibly while a code raised by the dialog is on its way
    // up. It goes through CodeOf because a second exception leaving the destructor would end the
    // process.
    ScopeExit restore([this, old] { CodeOf([this, old] { TagSetLong(TagId::UseOldAffects, 0, old); }); });
    return dialog(*this, parent, flags);
}

// Wraps a member function as a DialogRunner, so that both forms share one way of saving and
// restoring the tag.
int32_t SDKDriverBaseC::RunDialogWithoutOldAffects(int32_t (SDKDriverBaseC::*dialog)(HWND, int32_t), HWND parent,
                                                   int32_t flags) {
    return RunDialogWithoutOldAffects(
        [dialog](SDKDriverBaseC& driver, HWND window, int32_t dialogFlags) { return (driver.*dialog)(window, dialogFlags); },
        parent, flags);
}

// Replaces the host's paint callback and tells both sides. The old one is told first, with its own
// user value, while the fields still describe it. Passing the callback already installed changes
// just the user value and sends no event; passing null removes the callback.
void SDKDriverBaseC::ExchangePaintCallback(PaintCallback callback, int32_t userValue) {
    const PaintCallback old = m_pPaintCallback;
    if (old && old != callback) old(PAINT_EVENT_REMOVED, 0, m_lPaintUserValue);
    m_pPaintCallback = callback;
    m_lPaintUserValue = userValue;
    // The fields are set before this call, so the callback counts as installed while it handles
    // the event. A negative answer refuses the installation and leaves no callback at all: the
    // former one has been told of its removal and does not come back.
    if (callback && callback != old && callback(PAINT_EVENT_INSTALLED, 0, userValue) < 0) m_pPaintCallback = nullptr;
}

// Brings the ids in the tag table into step with the tags. The tag object's own id decides, and
// the row holds a copy of it. Each row must have a tag, since it is used without a test.
void SDKDriverBaseC::FixUpTagIds() {
    SDKPrint("SDriver fixing up tag IDs");
    for (SDKTagEntry& row : m_tagTable) {
        const uint16_t id = row.tag->GetID();
        if (id != row.wTagID) SDKPrint("SDriver fixing up tag ID: %x", id);
        row.wTagID = id;
    }
}

void SDKDriverBaseC::GetNext(ChainEntry* entry) {
    SDKPrintMask(LogMask::ISIS_MSG, "GetNext\n");
    if (!entry) Raise(PIX_ERR_PARAM);
    *entry = m_chain.Current();
}

void SDKDriverBaseC::SetNext(const ChainEntry* entry) {
    SDKPrintMask(LogMask::ISIS_MSG, "SetNext\n");
    // A null entry empties the row, which makes this driver the end of the chain: PassDownChain
    // then answers 0 itself.
    m_chain.Current() = entry ? *entry : ChainEntry{};
}

// Starts a stack, page or zone in three steps: the host receives the block's pipe through lParam2,
// the pipe hears the start message, and the next module gets the original message with a row for
// its own successor. An error at any step stops the later ones and leaves the chain index where it
// was.
int32_t SDKDriverBaseC::NewStackPageZone(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2) {
    if (!block) Raise(PIX_ERR_PARAM);
    ChainEntry& row = m_chain.Current();
    // With four rows, index 3 is the last, since 3 + 1 reaches the size. The test comes before the
    // lock and before any call, so a refused message has changed nothing. It also guarantees that
    // the row at index + 1 used below exists.
    const bool lastRow = m_chain.index + 1 >= static_cast<int32_t>(m_chain.rows.size());
    // The module at a row is handed the row after it for its own next module; the last row has
    // none to hand out, so the nesting ends there.
    if (row.handle && lastRow) Raise(PIX_ERR_SOFTWARE);

    GlobalLock(block->memoryHandle);
    // Set up right after the lock, so that the early return and a raised code release the memory
    // too.
    ScopeExit unlock([block] { GlobalUnlock(block->memoryHandle); });
    // The host may pass null when it does not want the pipe.
    if (ChainEntry* out = PointerOf<ChainEntry>(lParam2)) *out = block->pipe;

    int32_t result = 0;
    // The start message is the new message plus 0x10, so 0x511 is sent to the pipe as 0x521.
    if (block->pipe.entry) {
        // The pipe hears the matching start message (0x521, 0x522 or 0x523).
        result = block->pipe.entry(block->pipe.handle, message + 0x10, 0, 0);
        if (result < 0) return result;
    }
    if (row.handle) {
        // With a module in the row, its answer replaces the pipe's. Without one, the pipe's
        // answer, possibly positive, is returned.
        result = 0;
        if (row.entry) {
            ChainEntry& following = m_chain.rows[static_cast<size_t>(m_chain.index) + 1];
            // The module is given the address of a row inside m_chain.rows. The vector must not be
            // resized while the module may still write there.
            result = row.entry(row.handle, message, lParam1, ValueOf(&following));
        }
        // Moves on only after success, so that a failed message can be repeated from the same row.
        // A row with a handle but no entry point counts as success.
        if (result >= 0) ++m_chain.index;
    }
    return result;
}

// Offers the data to the next module first; its refusal ends the message before this driver has
// done anything.
int32_t SDKDriverBaseC::NewData(PixHandleBlock* block, uint32_t message, int32_t lParam1, int32_t lParam2) {
    SDKPrintMask(LogMask::ISIS_MSG, "NewData\n");
    ChainEntry& row = m_chain.Current();
    if (row.entry) {
        const int32_t result = row.entry(row.handle, message, lParam1, lParam2);
        if (result < 0) return result;
    }
    // The driver's own share goes through HandleMessage as a PIX_DRV_SDATA message, with the same
    // mode check and logging as one from the host. Errors come back as a result code and are not
    // thrown through this method.
    return HandleMessage(block, PIX_DRV_SDATA, lParam1, lParam2);
}

// Writes the text for an error code, from the module the code belongs to, the driver's string
// resources or the runtime, in that order. The caller's buffer must hold ERROR_STRING_SIZE bytes,
// since the length is not passed in.
void SDKDriverBaseC::GetString(int32_t code, char* text) {
    if (!text) Raise(PIX_ERR_PARAM);
    uint32_t combined = static_cast<uint32_t>(code);
    // A combined code has the error number in its high word and the module in its low word. A
    // plain -5, 0xFFFFFFFB, becomes 0xFFFB0000, that is, number -5 with no module.
    if (IsPlainResult(code)) combined = (combined & 0xFFFF) << 16;
    const uint16_t moduleWord = static_cast<uint16_t>(combined);
    // Codes without a module word, or with the word the host gave this driver, are looked up here
    // directly.
    if (moduleWord != 0 && moduleWord != m_wHostError) {
        // The code belongs to another module: that module names it, when it can.
        ChainEntry& row = m_chain.Current();
        if (row.handle && row.entry) {
            // A negative answer means that the module has no text for the code, and the search
            // goes on below.
            if (row.entry(row.handle, PIX_DRV_GET_STRING, static_cast<int32_t>(combined), ValueOf(text)) >= 0) return;
        } else if (row.handle) {
            return;
        }
        // The module word takes the place of the error number, and its text is looked up instead:
        // 0xFFFBFFF6 becomes 0xFFF60000, which leads to string 10.
        combined = static_cast<uint32_t>(moduleWord) << 16;
    }

    char resource[ERROR_STRING_SIZE] = "";
    const int16_t number = static_cast<int16_t>(combined >> 16);
    // String ids are the error numbers without their sign: -5 is string 5.
    const uint32_t stringId = static_cast<uint16_t>(-number);
    if (LoadResString(static_cast<HMODULE>(GetModuleInstance()), stringId, resource, sizeof resource) > 0) {
        SDKLocScopeC scope(this);
        CopyTextBounded(text, LocalizeWord(resource), ERROR_STRING_SIZE);
    } else {
        // Emptied beforehand, so that the host finds an empty text rather than old bytes if the
        // runtime writes nothing.
        text[0] = '\0';
        QdErrorText(0, nullptr, static_cast<int32_t>(combined & 0xFFFF0000), text, static_cast<int32_t>(ERROR_STRING_SIZE));
        // Ends the text within the buffer whatever the runtime wrote.
        text[ERROR_STRING_SIZE - 1] = '\0';
    }
    SDKPrintMask(LogMask::ISIS_MSG, "GetString (0x%x string=\"%s\")\n", static_cast<unsigned>(combined), text);
}

void SDKDriverBaseC::GetExtendedError(int32_t code, char* text) {
    if (!text) Raise(PIX_ERR_PARAM);
    text[0] = '\0';
    // GetExtendedErrorText is given the bare error number, without a module word. The fallback
    // below uses the code as it came, because GetString needs the module word to find the right
    // module.
    const int32_t passed = IsPlainResult(code) ? code : ResultErrorNumber(code);
    // An answer of 0 is not enough: an empty text also falls back to the ordinary error text, so
    // the host gets an extended text only when there is one.
    if (GetExtendedErrorText(passed, text) != 0 || text[0] == '\0') GetString(code, text);
}

// The default has no extended texts. It leaves the text empty, and GetExtendedError then turns to
// GetString.
int32_t SDKDriverBaseC::GetExtendedErrorText(int32_t /*code*/, char* text) {
    if (text) text[0] = '\0';
    return PIX_ERR_EXTENDED_NONE;
}

void SDKDriverBaseC::DriverPerms(const char* model, uint32_t permissions) {
    SDKPrintMask(LogMask::ISIS_MSG, "DriverPerms(model=%s  dwDrvPerm=0x%x)", model ? model : "",
                 static_cast<unsigned>(permissions));
    // A null or empty model leaves the ScannerId tag with the value it has.
    if (!model || !*model) return;
    if (SDKTagBaseC* scannerId = FindTag(TagId::ScannerId)) scannerId->SetAscii(model);
}
