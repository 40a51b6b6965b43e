#pragma once
// The COM objects the SAX reader is handed. They keep no reference count: AddRef and Release
// answer 0, and the parser that made them deletes them after it has released the reader. No
// exception leaves a method: a handler that raises one stops the parse with E_FAIL.

#include <string>

#include "pipeline/filters/list/sax_parser.h"

// Answers QueryInterface for IUnknown and `Interface` with the object itself.
template <class Interface>
class SAXBridge : public Interface {
public:
    SAXBridge() = default;
    virtual ~SAXBridge() = default;
    SAXBridge(const SAXBridge&) = delete;
    SAXBridge& operator=(const SAXBridge&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, OwnInterface())) {
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 0; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }

protected:
    virtual const IID& OwnInterface() const = 0;
};

// Does nothing with any event.
class SAXContentHandlerImplC : public SAXBridge<ISAXContentHandler> {
public:
    HRESULT STDMETHODCALLTYPE putDocumentLocator(ISAXLocator*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE startDocument() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE endDocument() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE startPrefixMapping(const wchar_t*, int, const wchar_t*, int) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE endPrefixMapping(const wchar_t*, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE startElement(const wchar_t*, int, const wchar_t*, int, const wchar_t*, int,
                                           ISAXAttributes*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE endElement(const wchar_t*, int, const wchar_t*, int, const wchar_t*,
                                         int) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE characters(const wchar_t*, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ignorableWhitespace(const wchar_t*, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE processingInstruction(const wchar_t*, int, const wchar_t*, int) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE skippedEntity(const wchar_t*, int) override { return S_OK; }

protected:
    const IID& OwnInterface() const override { return sax_reader::IID_ContentHandler; }
};

// Hands the document's events to a content handler, by local name, in UTF-8. The names and
// values grow to whatever the document holds.
class SAXContentHandlerBaseC : public SAXContentHandlerImplC {
public:
    void SetTarget(SAXContentHandlerC* target) { m_pTarget = target; }

    HRESULT STDMETHODCALLTYPE startDocument() override;
    HRESULT STDMETHODCALLTYPE endDocument() override;
    HRESULT STDMETHODCALLTYPE startElement(const wchar_t* uri, int uriLength, const wchar_t* localName,
                                           int localNameLength, const wchar_t* qualifiedName,
                                           int qualifiedNameLength, ISAXAttributes* attributes) override;
    HRESULT STDMETHODCALLTYPE endElement(const wchar_t* uri, int uriLength, const wchar_t* localName,
                                         int localNameLength, const wchar_t* qualifiedName,
                                         int qualifiedNameLength) override;
    HRESULT STDMETHODCALLTYPE characters(const wchar_t* text, int length) override;
    HRESULT STDMETHODCALLTYPE ignorableWhitespace(const wchar_t*, int) override { return S_OK; }

private:
    // The target's answer to an element's start and its attributes.
    int32_t StartElementWithAttributes(ISAXAttributes* attributes);

    SAXContentHandlerC* m_pTarget = nullptr;
    bool m_bInElement = false;  // text belongs to an element the target took
    std::string m_name;
    std::string m_value;
};

class SAXErrorHandlerImplC : public SAXBridge<ISAXErrorHandler> {
public:
    HRESULT STDMETHODCALLTYPE error(ISAXLocator*, const wchar_t*, HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE fatalError(ISAXLocator*, const wchar_t*, HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ignorableWarning(ISAXLocator*, const wchar_t*, HRESULT) override {
        return S_OK;
    }

protected:
    const IID& OwnInterface() const override { return sax_reader::IID_ErrorHandler; }
};

// Hands the reader's errors to an error handler, answering what it answers.
class SAXErrorHandlerBaseC : public SAXErrorHandlerImplC {
public:
    void SetTarget(SAXErrorHandlerC* target) { m_pTarget = target; }

    HRESULT STDMETHODCALLTYPE error(ISAXLocator* locator, const wchar_t* message, HRESULT code) override;
    HRESULT STDMETHODCALLTYPE fatalError(ISAXLocator* locator, const wchar_t* message, HRESULT code) override;
    HRESULT STDMETHODCALLTYPE ignorableWarning(ISAXLocator* locator, const wchar_t* message,
                                               HRESULT code) override;

private:
    SAXErrorHandlerC* m_pTarget = nullptr;
};

class SAXDTDHandlerImplC : public SAXBridge<ISAXDTDHandler> {
public:
    HRESULT STDMETHODCALLTYPE notationDecl(const wchar_t*, int, const wchar_t*, int, const wchar_t*,
                                           int) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE unparsedEntityDecl(const wchar_t*, int, const wchar_t*, int, const wchar_t*,
                                                 int, const wchar_t*, int) override {
        return S_OK;
    }

protected:
    const IID& OwnInterface() const override { return sax_reader::IID_DTDHandler; }
};
