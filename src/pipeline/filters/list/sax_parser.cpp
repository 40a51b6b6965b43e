/*
 * Runs an XML document through the COM SAX reader and turns its events into calls on a content
 * handler and an error handler. Parse hands the handler to its parser, which creates the reader
 * and the bridges on first use, points the bridges at their targets and starts the reader. The
 * content bridge converts names and text to UTF-8 and turns the target's answers back into
 * HRESULTs. Its in-element flag, set by an element's start and cleared by an end, decides whether
 * text is passed on. Errors go to the caller's handler or, without one, to a recorder that keeps
 * the latest.
 */
#include "pipeline/filters/list/sax_parser.h"

#include <cwctype>

#include "core/log/log.h"
#include "pipeline/filters/list/sax_bridges.h"

namespace {

// Runs a handler's event; an exception stops the parse instead of leaving the COM method.
template <class F>
HRESULT Guarded(F&& event) {
    // The UTF-8 conversions run inside the event as well, so a failed allocation there is caught
    // just like an exception from the handler.
    try {
        return event();
    } catch (...) {
        SDKPrintMask(LogMask::FILT_THRD, "SAX handler failed; stopping the parse\n");
        return E_FAIL;
    }
}

// Keeps a missing text apart from an empty one: null gives no value, "" gives an empty string.
std::optional<std::string> Utf8Copy(const wchar_t* text) {
    if (!text) return std::nullopt;
    std::string copy;
    WideToUtf8(text, -1, copy);
    return copy;
}

}  // namespace

void WideToUtf8(const wchar_t* text, int count, std::string& out) {
    out.clear();
    // The output is cleared first, so null, empty or unconvertible text leaves an empty string and
    // not the previous name or value.
    if (!text || count == 0) return;
    // The first call only measures, as one wide character can take several bytes: a single é with
    // a count of 1 needs 2 bytes. With a count of -1 it needs 3, the last being the terminator
    // that is dropped at the end.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, count, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return;
    out.resize(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, text, count, out.data(), bytes, nullptr, nullptr);
    // A count of -1 converts the terminator too.
    if (count < 0 && !out.empty() && out.back() == '\0') out.pop_back();
}

// Error recorder ---------------------------------------------------------------------------

HRESULT SAXContentErrorHandlerC::Error(ISAXLocator* locator, const wchar_t* message, HRESULT code) {
    RecordError(locator, message, code);
    return S_OK;
}

HRESULT SAXContentErrorHandlerC::FatalError(ISAXLocator* locator, const wchar_t* message, HRESULT code) {
    RecordError(locator, message, code);
    return S_OK;
}

HRESULT SAXContentErrorHandlerC::IgnorableWarning(ISAXLocator* locator, const wchar_t* message,
                                                  HRESULT code) {
    RecordError(locator, message, code);
    return S_OK;
}

// Errors, fatal errors and warnings all land here, and a later one overwrites the one before.
// Without a locator only the code changes, and position and texts stay as an earlier call left
// them.
void SAXContentErrorHandlerC::RecordError(ISAXLocator* locator, const wchar_t* message, HRESULT code) {
    m_hrCode = code;
    if (!locator) return;
    int line = 0, column = 0;
    locator->getLineNumber(&line);
    locator->getColumnNumber(&column);
    m_lLine = line;
    m_lColumn = column;
    const wchar_t* publicId = nullptr;
    const wchar_t* systemId = nullptr;
    // A failed getter is turned back into null, so the id is recorded as having no value.
    if (FAILED(locator->getPublicId(&publicId))) publicId = nullptr;
    if (FAILED(locator->getSystemId(&systemId))) systemId = nullptr;
    // Copies are kept, so the record can be read after the event has returned.
    m_message = Utf8Copy(message);
    m_publicId = Utf8Copy(publicId);
    m_systemId = Utf8Copy(systemId);
}

// Parser -----------------------------------------------------------------------------------

SAXParserC::SAXParserC() = default;

SAXParserC::~SAXParserC() {
    // The reader lets go of the bridges before they go.
    m_reader.reset();
    m_contentBridge.reset();
    m_errorBridge.reset();
    m_dtdBridge.reset();
    // Comes last because the reader must be released while the thread is still in COM.
    // CoUninitialize counts per thread, so a parser that entered COM has to be destroyed on the
    // thread that created its reader.
    if (m_bEnteredCom) CoUninitialize();
}

HRESULT SAXParserC::CreateReader() {
    if (m_reader) return S_OK;
    ISAXXMLReader* reader = nullptr;
    const auto create = [&reader] {
        return CoCreateInstance(sax_reader::CLSID_Reader, nullptr, sax_reader::READER_CLASS_CONTEXT,
                                sax_reader::IID_Reader, reinterpret_cast<void**>(&reader));
    };
    // Tried first without entering COM, so a thread that is already in, as under LoadFilterList,
    // is left as it is.
    HRESULT result = create();
    if (FAILED(result)) {
        // A thread outside COM gets in for the life of the parser.
        if (SUCCEEDED(CoInitialize(nullptr))) m_bEnteredCom = true;
        result = create();
        if (FAILED(result)) return result;
    }
    m_reader.reset(reader);
    m_contentBridge = std::make_unique<SAXContentHandlerBaseC>();
    m_errorBridge = std::make_unique<SAXErrorHandlerBaseC>();
    m_dtdBridge = std::make_unique<SAXDTDHandlerImplC>();
    // The reader gets plain pointers to bridges that keep no count, which is why the destructor
    // releases the reader first.
    m_reader->putContentHandler(m_contentBridge.get());
    m_reader->putErrorHandler(m_errorBridge.get());
    return m_reader->putDTDHandler(m_dtdBridge.get());
}

HRESULT SAXParserC::ParseURL(const char* path, SAXContentHandlerC* content, SAXErrorHandlerC* errors) {
    if (CreateReader() != S_OK) return E_FAIL;
    m_contentBridge->SetTarget(content);
    // A null handler leaves the earlier target in place. Targets are held as plain pointers and
    // must outlive the parse.
    if (errors) m_errorBridge->SetTarget(errors);
    // The path is taken to be in the ANSI code page. A count of -1 includes the terminator, so
    // "a.xml" gives 6, and 0 means the conversion failed.
    const int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (length <= 0) return E_INVALIDARG;
    std::wstring url(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, url.data(), length);
    return m_reader->parseURL(url.c_str());
}

HRESULT SAXContentHandlerC::Parse(const char* path, SAXErrorHandlerC* errors) {
    return m_parser.ParseURL(path, this, errors ? errors : &m_errors);
}

// Content bridge ---------------------------------------------------------------------------

HRESULT SAXContentHandlerBaseC::startDocument() {
    if (!m_pTarget) return S_OK;
    // Any answer other than CONTINUE stops the parse before the first element.
    return Guarded(
        [&] { return m_pTarget->StartDocument() == SAXContentHandlerC::CONTINUE ? S_OK : E_FAIL; });
}

HRESULT SAXContentHandlerBaseC::endDocument() {
    if (!m_pTarget) return S_OK;
    return Guarded([&] {
        m_pTarget->EndDocument();
        return S_OK;
    });
}

HRESULT SAXContentHandlerBaseC::startElement(const wchar_t* /*uri*/, int /*uriLength*/,
                                             const wchar_t* localName, int localNameLength,
                                             const wchar_t* /*qualifiedName*/, int /*qualifiedNameLength*/,
                                             ISAXAttributes* attributes) {
    if (!m_pTarget) {
        m_bInElement = true;
        return S_OK;
    }
    return Guarded([&] {
        // The reader's names come with a length, which is passed on instead of relying on a
        // terminator.
        WideToUtf8(localName, localNameLength, m_name);
        const int32_t result = StartElementWithAttributes(attributes);
        // A refused element answers S_FALSE and also turns its text away in characters.
        m_bInElement = result != 0;
        return m_bInElement ? S_OK : S_FALSE;
    });
}

int32_t SAXContentHandlerBaseC::StartElementWithAttributes(ISAXAttributes* attributes) {
    int32_t result = m_pTarget->StartElement(m_name.c_str());
    // Attributes of a refused element are not offered to the target.
    if (result == 0 || !attributes) return result;
    int count = 0;
    if (FAILED(attributes->getLength(&count))) return result;
    for (int index = 0; index < count; ++index) {
        const wchar_t* name = nullptr;
        int nameLength = 0;
        if (FAILED(attributes->getLocalName(index, &name, &nameLength)) || !name || nameLength == 0) continue;
        const wchar_t* value = nullptr;
        int valueLength = 0;
        // An attribute whose value cannot be read is still reported, with an empty value.
        if (FAILED(attributes->getValue(index, &value, &valueLength))) value = nullptr;
        // Overwrites the element's name in the shared buffer. A target that needs a name or value
        // after its call returns must copy it.
        WideToUtf8(name, nameLength, m_name);
        WideToUtf8(value, value ? valueLength : 0, m_value);
        // Each attribute's answer replaces the one before, so the last one decides for the
        // element: answers of 1, 0, 1 give 1.
        result = m_pTarget->Attribute(m_name.c_str(), m_value.c_str());
    }
    return result;
}

HRESULT SAXContentHandlerBaseC::characters(const wchar_t* text, int length) {
    // The end of a child clears the flag for its parent too, so in <a>x<b/>y</a> the x is passed
    // on and the y is not.
    if (!m_pTarget || !m_bInElement || !text) return S_OK;
    return Guarded([&] {
        // Leading blanks are dropped and trailing ones kept: "\n 12 " arrives as "12 ", and a run
        // of blanks alone is not reported. SAX may deliver one text in several pieces; each is
        // trimmed by itself and makes its own call.
        int start = 0;
        while (start < length && std::iswspace(text[start])) ++start;
        if (start < length) {
            std::string utf8;
            WideToUtf8(text + start, length - start, utf8);
            m_pTarget->Characters(utf8.c_str());
        }
        return S_OK;
    });
}

HRESULT SAXContentHandlerBaseC::endElement(const wchar_t* /*uri*/, int /*uriLength*/,
                                           const wchar_t* localName, int localNameLength,
                                           const wchar_t* /*qualifiedName*/, int /*qualifiedNameLength*/) {
    if (!m_pTarget) {
        m_bInElement = false;
        return S_OK;
    }
    return Guarded([&] {
        WideToUtf8(localName, localNameLength, m_name);
        const int32_t result = m_pTarget->EndElement(m_name.c_str());
        // Cleared after the target's call and whatever its answer, so text between this end and
        // the next start is ignored.
        m_bInElement = false;
        return result != 0 ? S_OK : S_FALSE;
    });
}

// Error bridge -----------------------------------------------------------------------------

HRESULT SAXErrorHandlerBaseC::error(ISAXLocator* locator, const wchar_t* message, HRESULT code) {
    if (!m_pTarget) return S_OK;
    // Locator and message go through unconverted; the conversion to UTF-8 is left to the target,
    // as in RecordError.
    return Guarded([&] { return m_pTarget->Error(locator, message, code); });
}

HRESULT SAXErrorHandlerBaseC::fatalError(ISAXLocator* locator, const wchar_t* message, HRESULT code) {
    if (!m_pTarget) return S_OK;
    return Guarded([&] { return m_pTarget->FatalError(locator, message, code); });
}

HRESULT SAXErrorHandlerBaseC::ignorableWarning(ISAXLocator* locator, const wchar_t* message, HRESULT code) {
    if (!m_pTarget) return S_OK;
    return Guarded([&] { return m_pTarget->IgnorableWarning(locator, message, code); });
}
