#pragma once
// Reading an XML file with the SAX2 reader of the Windows XML service. The reader calls COM
// bridges (sax_bridges.h), which turn its wide-character events into UTF-8 calls on a content
// handler of this driver, SAXContentHandlerC, and its errors into calls on a SAXErrorHandlerC.
//
// Threads: a parse runs on the calling thread, which must be in COM (the parser enters COM itself
// when the reader cannot be made otherwise, until the parser goes).

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/sax_reader.h"

class SAXContentHandlerBaseC;
class SAXErrorHandlerBaseC;
class SAXDTDHandlerImplC;

// Receives the reader's errors and warnings; every one is answered S_OK, so that the reader goes
// on after one it can recover from.
class SAXErrorHandlerC {
public:
    virtual ~SAXErrorHandlerC() = default;
    virtual HRESULT Error(ISAXLocator* /*locator*/, const wchar_t* /*message*/, HRESULT /*code*/) {
        return S_OK;
    }
    virtual HRESULT FatalError(ISAXLocator* /*locator*/, const wchar_t* /*message*/, HRESULT /*code*/) {
        return S_OK;
    }
    virtual HRESULT IgnorableWarning(ISAXLocator* /*locator*/, const wchar_t* /*message*/, HRESULT /*code*/) {
        return S_OK;
    }
};

// Keeps the last error or warning: its code and, where the reader said, its place and texts.
class SAXContentErrorHandlerC : public SAXErrorHandlerC {
public:
    HRESULT Error(ISAXLocator* locator, const wchar_t* message, HRESULT code) override;
    HRESULT FatalError(ISAXLocator* locator, const wchar_t* message, HRESULT code) override;
    HRESULT IgnorableWarning(ISAXLocator* locator, const wchar_t* message, HRESULT code) override;

    // The code is always kept; the place and the texts only when a locator comes with it.
    virtual void RecordError(ISAXLocator* locator, const wchar_t* message, HRESULT code);
    virtual int32_t GetLineNumber() const { return m_lLine; }
    virtual int32_t GetColumnNumber() const { return m_lColumn; }
    virtual HRESULT GetErrorCode() const { return m_hrCode; }
    // UTF-8 texts; null for none.
    virtual const char* GetErrorMessage() const { return TextOf(m_message); }
    virtual const char* GetPublicId() const { return TextOf(m_publicId); }
    virtual const char* GetSystemId() const { return TextOf(m_systemId); }

private:
    static const char* TextOf(const std::optional<std::string>& text) {
        return text ? text->c_str() : nullptr;
    }

    int32_t m_lLine = 0;
    int32_t m_lColumn = 0;
    HRESULT m_hrCode = S_OK;
    std::optional<std::string> m_message;
    std::optional<std::string> m_publicId;
    std::optional<std::string> m_systemId;
};

class SAXContentHandlerC;

// The reader and its bridges, made at the first parse and kept until the parser goes.
class SAXParserC {
public:
    SAXParserC();
    virtual ~SAXParserC();
    SAXParserC(const SAXParserC&) = delete;
    SAXParserC& operator=(const SAXParserC&) = delete;

    // Makes the reader and hands it the bridges; S_OK once they exist, else the failure.
    HRESULT CreateReader();
    // Parses the file at `path` (ANSI) into `content`; the reader's errors go to `errors` when
    // one is given. The reader's result, or E_FAIL when there is no reader.
    HRESULT ParseURL(const char* path, SAXContentHandlerC* content, SAXErrorHandlerC* errors);

private:
    struct ReaderRelease {
        void operator()(ISAXXMLReader* reader) const noexcept { reader->Release(); }
    };

    std::unique_ptr<ISAXXMLReader, ReaderRelease> m_reader;
    std::unique_ptr<SAXErrorHandlerBaseC> m_errorBridge;
    std::unique_ptr<SAXDTDHandlerImplC> m_dtdBridge;
    std::unique_ptr<SAXContentHandlerBaseC> m_contentBridge;
    bool m_bEnteredCom = false;  // the parser's own CoInitialize succeeded
};

// A content handler of this driver: element, attribute and text events in UTF-8. Every event
// answers CONTINUE to go on; the default bodies do nothing else.
class SAXContentHandlerC {
public:
    static constexpr int32_t CONTINUE = 3;

    SAXContentHandlerC() = default;
    virtual ~SAXContentHandlerC() = default;
    SAXContentHandlerC(const SAXContentHandlerC&) = delete;
    SAXContentHandlerC& operator=(const SAXContentHandlerC&) = delete;

    virtual const char* GetName() const = 0;
    // The reader stops unless the start of the document answers CONTINUE.
    virtual int32_t StartDocument() { return CONTINUE; }
    virtual int32_t EndDocument() { return CONTINUE; }
    // An element's local name; its attributes follow only when this answers non-zero.
    virtual int32_t StartElement(const char* /*name*/) { return CONTINUE; }
    // The element's text, without the white space it begins with.
    virtual int32_t Characters(const char* /*text*/) { return CONTINUE; }
    virtual int32_t EndElement(const char* /*name*/) { return CONTINUE; }
    virtual int32_t Attribute(const char* /*name*/, const char* /*value*/) { return CONTINUE; }

    // Parses the file at `path` into this handler; its errors go to `errors`, or to the
    // handler's own recorder when null. The reader's result.
    HRESULT Parse(const char* path, SAXErrorHandlerC* errors);
    const SAXContentErrorHandlerC& Errors() const { return m_errors; }

private:
    SAXContentErrorHandlerC m_errors;
    SAXParserC m_parser;  // goes before the recorder it reports to
};

// A reader's UTF-16 text of `count` characters as UTF-8 into `out`; a null text gives none.
void WideToUtf8(const wchar_t* text, int count, std::string& out);
