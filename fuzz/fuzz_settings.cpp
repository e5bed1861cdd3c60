// The settings reader on any bytes: an integer file and a text file. Beyond
// not crashing, it checks that a value never holds a line end or more than
// one piece's characters, and that bytes read in two blocks give the same
// values as read in one.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/Integers.h"
#include "settings/CReg.h"

namespace {

const wchar_t* const INTEGER_KEYS[] = {L"LANGUAGE", L"PAPER_AUTO", L"PAPER_SIZE", L"FIGURE"};
const wchar_t* const TEXT_KEYS[] = {L"WORK_NAME_T", L"OPERATOR_T", L"COMMENT_0_C", L"REV"};

struct Values {
    std::array<std::int32_t, 4> integers{1, 2, 3, 4};
    std::array<std::wstring, 4> texts{L"a", L"b", L"c", L"d"};
};

Values Read(const char* data, std::size_t size, std::size_t split)
{
    Values v;
    const RegFileEntry integers{L"/App.ini", 26, 4, INTEGER_KEYS, v.integers.data(), nullptr, L"", 0, 0};
    const RegFileEntry texts{L"/Comment.ini", 26, 4, TEXT_KEYS, nullptr, v.texts.data(), L"", 0, 1};
    for (const RegFileEntry* row : {&integers, &texts}) {
        CRegLineReader reader([row](const std::wstring& piece) {
            if (piece.size() > static_cast<std::size_t>(REG_PIECE_LENGTH))
                std::abort();
            std::wstring key, value;
            CReg::SplitLine(piece, key, value, L':');
            for (int k = 0; k < row->keyCount; ++k)
                if (key == row->keys[k]) {
                    if (row->textFlag)
                        row->texts[k] = value;
                    else
                        row->integers[k] = LeadingInteger(value);
                    break;
                }
        });
        reader.Feed(data, split);
        reader.Feed(data + split, size - split);
        reader.Finish();
    }
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const auto* data = reinterpret_cast<const char*>(bytes);
    // The library's own path over the whole input.
    Values whole;
    const RegFileEntry row{L"/Comment.ini", 26, 4, TEXT_KEYS, nullptr, whole.texts.data(), L"", 0, 1};
    CReg::ReadContent(data, size, row);
    for (const std::wstring& t : whole.texts)
        if (t.size() > static_cast<std::size_t>(REG_PIECE_LENGTH) || t.find(L'\n') != std::wstring::npos
            || t.find(L'\r') != std::wstring::npos)
            std::abort();

    const Values one = Read(data, size, size);
    const Values two = Read(data, size, size ? bytes[0] % (size + 1) : 0);
    if (one.integers != two.integers || one.texts != two.texts || one.texts != whole.texts)
        std::abort();
    return 0;
}
