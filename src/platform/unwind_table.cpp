// Where the exception unwinder finds the unwind record of a code address. The compiler's
// start-up code registers the module's unwind records (its .eh_frame section) as the module
// loads and takes them back as it unloads, and the unwinder asks for the record of each frame
// it passes. The runtime's own registry guards its list with a lock whose semaphore it never
// closes, one per load; the module supplies the registry's three functions instead, over a
// table that it frees as it unloads. The linker then takes no part of the runtime's registry.
//
// The start-up code registers the section before any of the module's code runs and takes it
// back after the last of it ran, both on the thread that loads or unloads the module. Between
// the two the table is only read, by any thread that throws, so it needs no lock.
//
// The records are those of DWARF call frame information: each record (FDE) names the code
// range it describes, in an encoding that its common entry (CIE) gives.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Pointer encodings: the low nibble is the value's format, the next three bits what it is
// relative to.
constexpr uint8_t ENCODING_FORMAT = 0x0F;
constexpr uint8_t ENCODING_RELATION = 0x70;
constexpr uint8_t ENCODING_OMITTED = 0xFF;
enum : uint8_t {
    FORMAT_POINTER = 0x00,
    FORMAT_ULEB128 = 0x01,
    FORMAT_UDATA2 = 0x02,
    FORMAT_UDATA4 = 0x03,
    FORMAT_UDATA8 = 0x04,
    FORMAT_SLEB128 = 0x09,
    FORMAT_SDATA2 = 0x0A,
    FORMAT_SDATA4 = 0x0B,
    FORMAT_SDATA8 = 0x0C,
};
enum : uint8_t { RELATIVE_TO_NOTHING = 0x00, RELATIVE_TO_FIELD = 0x10 };

constexpr uint32_t LENGTH_EXTENDED = 0xFFFFFFFF;  // 64-bit records, which a 32-bit module has none of
constexpr uint32_t CIE_ID = 0;                    // in a record's second word: a common entry

// The unwinder's view of the bases that its encodings may be relative to; the registry fills
// in `function`, the start of the record's code.
struct UnwindBases {
    void* text;
    void* data;
    void* function;
};

// Reads the section's fields in order. A value of a format that this toolchain never emits ends
// the process, as it does in the runtime's own registry: the records would be misread.
class FieldReader {
public:
    explicit FieldReader(const uint8_t* at) : m_at(at) {}
    const uint8_t* At() const { return m_at; }

    uint8_t Byte() { return *m_at++; }
    uint32_t Word() {
        uint32_t value;
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    uintptr_t Unsigned128() {
        unsigned shift = 0;
        uint8_t last = 0;
        return Leb128(shift, last);
    }
    intptr_t Signed128() {
        unsigned shift = 0;
        uint8_t last = 0;
        uintptr_t value = Leb128(shift, last);
        if (shift < sizeof(uintptr_t) * 8 && (last & 0x40)) value |= ~uintptr_t{0} << shift;
        return static_cast<intptr_t>(value);
    }
    // Seven bits a byte, the lowest first, up to a byte without the top bit; `shift` and `last`
    // tell a signed reading where its sign bit was.
    uintptr_t Leb128(unsigned& shift, uint8_t& last) {
        uintptr_t value = 0;
        do {
            last = Byte();
            if (shift < sizeof(uintptr_t) * 8) value |= static_cast<uintptr_t>(last & 0x7F) << shift;
            shift += 7;
        } while (last & 0x80);
        return value;
    }
    // A value in its format alone, relative to nothing.
    uintptr_t Raw(uint8_t encoding) {
        switch (encoding & ENCODING_FORMAT) {
            case FORMAT_POINTER:
            case FORMAT_UDATA4:
            case FORMAT_SDATA4:
                return Word();
            case FORMAT_UDATA2:
                return Fixed<uint16_t>();
            case FORMAT_SDATA2:
                return static_cast<uintptr_t>(Fixed<int16_t>());
            case FORMAT_UDATA8:
            case FORMAT_SDATA8:
                return static_cast<uintptr_t>(Fixed<uint64_t>());
            case FORMAT_ULEB128:
                return Unsigned128();
            case FORMAT_SLEB128:
                return static_cast<uintptr_t>(Signed128());
        }
        std::abort();
    }
    // A value as the encoding means it: an address.
    uintptr_t Address(uint8_t encoding) {
        const uintptr_t field = reinterpret_cast<uintptr_t>(m_at);
        const uintptr_t value = Raw(encoding);
        switch (encoding & ENCODING_RELATION) {
            case RELATIVE_TO_NOTHING:
                return value;
            case RELATIVE_TO_FIELD:
                return value + field;
        }
        std::abort();
    }
    void SkipString() { m_at += std::strlen(reinterpret_cast<const char*>(m_at)) + 1; }

private:
    template <class T>
    T Fixed() {
        T value;
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }

    const uint8_t* m_at;
};

// How a common entry encodes the code addresses of its records: its augmentation string names
// the data that follows its fixed fields ("zR", "zPLR": personality, language data, encoding).
uint8_t AddressEncoding(const uint8_t* cie) {
    FieldReader reader(cie + 2 * sizeof(uint32_t));  // past its length and its id
    const uint8_t version = reader.Byte();
    const char* augmentation = reinterpret_cast<const char*>(reader.At());
    reader.SkipString();
    if (augmentation[0] != 'z') return FORMAT_POINTER;  // no augmentation data: plain pointers
    reader.Unsigned128();                               // code alignment
    reader.Signed128();                                 // data alignment
    if (version == 1) {
        reader.Byte();  // return address register
    } else {
        reader.Unsigned128();
    }
    reader.Unsigned128();  // augmentation data length
    for (const char* letter = augmentation + 1; *letter; ++letter) {
        switch (*letter) {
            case 'R':
                return reader.Byte();
            case 'P': {
                const uint8_t personality = reader.Byte();
                reader.Raw(personality);
                break;
            }
            case 'L':
                reader.Byte();
                break;
            case 'S':
            case 'B':
                break;
            default:
                return FORMAT_POINTER;
        }
    }
    return FORMAT_POINTER;
}

// One record: the code it describes, [begin, end).
struct CodeRecord {
    uintptr_t begin;
    uintptr_t end;
    const uint8_t* record;
};

// Calls `found` with every record of the section that describes code. The section ends with a
// record of length 0.
template <class Found>
void ForEachRecord(const uint8_t* section, Found found) {
    for (const uint8_t* entry = section;;) {
        FieldReader reader(entry);
        const uint32_t length = reader.Word();
        if (length == 0) return;
        if (length == LENGTH_EXTENDED) std::abort();
        const uint8_t* next = reader.At() + length;
        const uint8_t* idField = reader.At();
        const uint32_t id = reader.Word();
        if (id != CIE_ID) {
            const uint8_t encoding = AddressEncoding(idField - id);
            if (encoding != ENCODING_OMITTED) {
                // A record whose code the linker dropped keeps a begin of 0 in its own format.
                FieldReader raw(reader.At());
                const uintptr_t rawBegin = raw.Raw(encoding);
                const uintptr_t begin = reader.Address(encoding);
                const uintptr_t size = reader.Raw(encoding & ENCODING_FORMAT);
                if (rawBegin != 0 && size != 0) found(CodeRecord{begin, begin + size, entry});
            }
        }
        entry = next;
    }
}

// The registered section and its records sorted by address; without a table (no memory for it
// as the module loaded) the section is searched record by record.
const uint8_t* g_section = nullptr;
void* g_registration = nullptr;
CodeRecord* g_table = nullptr;
size_t g_tableSize = 0;

void MakeTable() {
    size_t count = 0;
    ForEachRecord(g_section, [&count](const CodeRecord&) { ++count; });
    if (count == 0) return;
    auto* table = static_cast<CodeRecord*>(std::malloc(count * sizeof(CodeRecord)));
    if (!table) return;
    size_t filled = 0;
    ForEachRecord(g_section, [&](const CodeRecord& record) { table[filled++] = record; });
    std::sort(table, table + count,
              [](const CodeRecord& a, const CodeRecord& b) { return a.begin < b.begin; });
    g_table = table;
    g_tableSize = count;
}

const CodeRecord* FindInTable(uintptr_t address) {
    const CodeRecord* first = g_table;
    const CodeRecord* after =
        std::upper_bound(first, first + g_tableSize, address,
                         [](uintptr_t value, const CodeRecord& record) { return value < record.begin; });
    if (after == first) return nullptr;
    const CodeRecord* candidate = after - 1;
    return address < candidate->end ? candidate : nullptr;
}

}  // namespace

// From the start-up code, as the module loads: `section` is the module's .eh_frame, `object`
// storage of the start-up code's own that the runtime's registry would use.
extern "C" void __register_frame_info(const void* section, void* object) {
    if (!section || *static_cast<const uint32_t*>(section) == 0) return;
    g_section = static_cast<const uint8_t*>(section);
    g_registration = object;
    MakeTable();
}

// From the start-up code, as the module unloads.
extern "C" void* __deregister_frame_info(const void* section) {
    if (!section || section != g_section) return nullptr;
    std::free(g_table);
    g_table = nullptr;
    g_tableSize = 0;
    g_section = nullptr;
    return std::exchange(g_registration, nullptr);
}

// From the unwinder: the record that describes the code at `pc`, or null.
extern "C" const void* _Unwind_Find_FDE(void* pc, UnwindBases* bases) {
    if (!g_section) return nullptr;
    const uintptr_t address = reinterpret_cast<uintptr_t>(pc);
    CodeRecord found{};
    if (g_table) {
        const CodeRecord* record = FindInTable(address);
        if (!record) return nullptr;
        found = *record;
    } else {
        ForEachRecord(g_section, [&](const CodeRecord& record) {
            if (!found.record && address >= record.begin && address < record.end) found = record;
        });
        if (!found.record) return nullptr;
    }
    bases->text = nullptr;
    bases->data = nullptr;
    bases->function = reinterpret_cast<void*>(found.begin);
    return found.record;
}
