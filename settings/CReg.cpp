#include "settings/CReg.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Integers.h"
#include "common/Messages.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Languages.h"
#include "platform/system/Folders.h"
#include "platform/system/Utf8.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr wchar_t REPLACEMENT = 0xFFFD;
// More than any settings file holds; what lies beyond is not read.
constexpr std::size_t SETTINGS_FILE_LIMIT = std::size_t{16} << 20;

const wchar_t* const APP_KEYS[APP_KEY_COUNT] = {L"LANGUAGE", L"PAPER_AUTO", L"PAPER_SIZE", L"FIGURE"};
const wchar_t* const LOCAL_KEYS[LOCAL_KEY_COUNT] = {L"FOCUS", L"DLG_M_WIDTH", L"DLG_M_HEIGHT",
                                                    L"DLG_C_WIDTH", L"DLG_C_HEIGHT"};
const wchar_t* const COMMENT_KEYS[16] = {
    L"WORK_NAME_T", L"OPERATOR_T",  L"COMMENT_0_T", L"COMMENT_1_T", L"COMMENT_2_T", L"COMMENT_3_T",
    L"COMMENT_4_T", L"COMMENT_5_T", L"WORK_NAME_C", L"OPERATOR_C",  L"COMMENT_0_C", L"COMMENT_1_C",
    L"COMMENT_2_C", L"COMMENT_3_C", L"COMMENT_4_C", L"COMMENT_5_C"};
const wchar_t* const VERSION_KEYS[VERSION_KEY_COUNT] = {L"REV", L"QT"};

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

void TrimTrailingBlanks(std::wstring& s)
{
    while (!s.empty() && IsBlank(s.back()))
        s.pop_back();
}

void AppendUtf16(std::string& out, char32_t c)
{
    auto unit = [&out](unsigned u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = REPLACEMENT;
    if (c >= 0x10000) {
        c -= 0x10000;
        unit(0xD800 + (c >> 10));
        unit(0xDC00 + (c & 0x3FF));
    } else {
        unit(c);
    }
}

} // namespace

// ---------------------------------------------------------------- reading

void CRegLineReader::Feed(const char* bytes, std::size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    if (encoding_ == Encoding::Unknown) {
        // The byte-order mark decides; without one the text is UTF-16LE.
        const std::size_t take = std::min<std::size_t>(size, 3 - pending_.size());
        pending_.append(bytes, take);
        p += take;
        size -= take;
        if (pending_.size() < 3)
            return;
        std::string head;
        head.swap(pending_);
        if (head == "\xEF\xBB\xBF") {
            encoding_ = Encoding::Utf8;
        } else {
            encoding_ = Encoding::Utf16;
            const bool mark = head[0] == '\xFF' && head[1] == '\xFE';
            Decode(reinterpret_cast<const unsigned char*>(head.data()) + (mark ? 2 : 0), mark ? 1 : 3);
        }
    }
    Decode(p, size);
    TakePieces(false);
}

void CRegLineReader::Decode(const unsigned char* p, std::size_t n, bool final)
{
    std::size_t i = 0;
    if (encoding_ == Encoding::Utf16) {
        if (!pending_.empty() && n > 0) {
            AppendUnit(static_cast<unsigned char>(pending_[0]) | (unsigned(p[0]) << 8));
            pending_.clear();
            i = 1;
        }
        for (; i + 1 < n; i += 2)
            AppendUnit(p[i] | (unsigned(p[i + 1]) << 8));
        if (i < n)
            pending_.assign(1, static_cast<char>(p[i]));
        return;
    }
    // UTF-8: complete sequences are decoded, an incomplete tail waits.
    std::string bytes = pending_;
    if (n > 0)
        bytes.append(reinterpret_cast<const char*>(p), n);
    pending_.clear();
    const std::size_t size = bytes.size();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    while (i < size) {
        char32_t c = REPLACEMENT;
        std::size_t len = platform::DecodeUtf8(data + i, size - i, c);
        if (len == 0 && !final) {
            pending_ = bytes.substr(i);
            return;
        }
        if (len == 0) {  // cut short by the end of the file
            c = REPLACEMENT;
            len = 1;
        }
        Append(c);
        i += len;
    }
}

void CRegLineReader::AppendUnit(unsigned unit)
{
    // A surrogate without its partner becomes the replacement character.
    if (highSurrogate_ && unit >= 0xDC00 && unit <= 0xDFFF) {
        Append(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
        highSurrogate_ = 0;
        return;
    }
    if (highSurrogate_) {
        Append(REPLACEMENT);
        highSurrogate_ = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF)
        highSurrogate_ = unit;
    else if (unit >= 0xDC00 && unit <= 0xDFFF)
        Append(REPLACEMENT);
    else
        Append(unit);
}

void CRegLineReader::Append(char32_t c)
{
    // Text mode: a carriage return before a line feed is dropped.
    if (c == L'\n' && !buffer_.empty() && buffer_.back() == L'\r')
        buffer_.back() = L'\n';
    else
        buffer_ += static_cast<wchar_t>(c);
}

void CRegLineReader::TakePieces(bool final)
{
    std::size_t start = 0;
    const std::size_t size = buffer_.size();
    for (;;) {
        const std::size_t rest = size - start;
        const std::size_t window = std::min<std::size_t>(rest, REG_PIECE_LENGTH);
        const std::size_t lf = buffer_.find(L'\n', start);
        std::size_t length = 0;
        if (lf != std::wstring::npos && lf - start < window)
            length = lf - start + 1;
        else if (rest > static_cast<std::size_t>(REG_PIECE_LENGTH))
            length = REG_PIECE_LENGTH;  // the next character is known, so a CR here is a lone one
        else if (final && rest > 0)
            length = rest;
        if (length == 0)
            break;
        handler_(buffer_.substr(start, length));
        start += length;
    }
    buffer_.erase(0, start);
}

void CRegLineReader::Finish()
{
    if (encoding_ == Encoding::Unknown) {
        // Fewer than three bytes: no mark of either kind fits, so UTF-16LE.
        std::string head;
        head.swap(pending_);
        encoding_ = Encoding::Utf16;
        const bool mark = head.size() >= 2 && head[0] == '\xFF' && head[1] == '\xFE';
        Decode(reinterpret_cast<const unsigned char*>(head.data()) + (mark ? 2 : 0), head.size() - (mark ? 2 : 0));
    }
    // An odd last byte or an unpaired high surrogate ends the text.
    if (highSurrogate_) {
        Append(REPLACEMENT);
        highSurrogate_ = 0;
    }
    if (encoding_ == Encoding::Utf8 && !pending_.empty())
        Decode(nullptr, 0, true);
    pending_.clear();
    TakePieces(true);
}

void CReg::SplitLine(const std::wstring& line, std::wstring& key, std::wstring& value, wchar_t separator)
{
    // Only the first REG_PIECE_LENGTH characters count, and nothing after a
    // NUL.
    std::size_t n = std::min<std::size_t>(line.size(), REG_PIECE_LENGTH);
    if (const auto nul = line.find(L'\0'); nul < n)
        n = nul;
    key.clear();
    value.clear();
    std::size_t i = 0;
    while (i < n && IsBlank(line[i]))
        ++i;
    while (i < n && line[i] != separator)
        key += line[i++];
    if (i < n) {
        ++i;
        while (i < n && IsBlank(line[i]))
            ++i;
        while (i < n && line[i] != L'\r' && line[i] != L'\n')
            value += line[i++];
    }
    TrimTrailingBlanks(key);
    TrimTrailingBlanks(value);
}

namespace {
// A reader whose pieces set the values of the row's first matching key.
CRegLineReader RowReader(const RegFileEntry& row)
{
    return CRegLineReader([&row](const std::wstring& piece) {
        std::wstring key;
        std::wstring value;
        CReg::SplitLine(piece, key, value, L':');
        for (int k = 0; k < row.keyCount; ++k) {
            if (key != row.keys[k])
                continue;
            if (row.textFlag)
                row.texts[k] = value;
            else
                row.integers[k] = LeadingInteger(value);
            break;
        }
    });
}
} // namespace

void CReg::ReadContent(const char* bytes, std::size_t size, const RegFileEntry& row)
{
    CRegLineReader reader = RowReader(row);
    reader.Feed(bytes, size);
    reader.Finish();
}

void CReg::ReadFiles(const RegFileEntry* table, int count)
{
    for (int r = 0; r < count; ++r) {
        const RegFileEntry& row = table[r];
        const std::wstring path = row.programFolder ? platform::ProgramFilePath(row.fileName)
                                                    : platform::DataFilePath(row.fileName, row.folder);
        // A file that can't be opened leaves its values as they are. So does
        // anything but a regular file: a FIFO or a device would hold the
        // program (and the lock) for ever. Opened without waiting for a
        // FIFO's writer, judged by what was opened.
        const int fd = ::open(platform::ToUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        CRegLineReader reader = RowReader(row);
        char block[65536];
        std::size_t total = 0;
        while (total < SETTINGS_FILE_LIMIT) {
            const ssize_t n = ::read(fd, block, std::min(sizeof block, SETTINGS_FILE_LIMIT - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            reader.Feed(block, static_cast<std::size_t>(n));
            total += static_cast<std::size_t>(n);
        }
        reader.Finish();
        ::close(fd);
    }
}

void CReg::ClampSettings()
{
    struct Bound {
        int index;
        std::int32_t low;
        std::int32_t high;
    };
    static constexpr Bound bounds[] = {{APP_LANGUAGE, 0, 15}, {APP_PAPER_AUTO, 0, 1}, {APP_PAPER_SIZE, 0, 1}};
    for (const Bound& b : bounds) {
        std::int32_t& v = settings->appValues[b.index];
        if (v > b.high)
            v = b.high;
        else if (v < b.low)
            v = b.low;
    }
}

// ---------------------------------------------------------------- writing

std::string CReg::FileContent(const RegFileEntry& row)
{
    std::string out("\xFF\xFE", 2);
    for (int k = 0; k < row.keyCount; ++k) {
        std::wstring line = row.keys[k];
        line += L": ";
        if (row.textFlag) {
            // A text is one line: a line break inside it would end the value
            // there and leave the rest as a line of no key, and a NUL ends
            // the value when it is read back. Each becomes a space instead.
            std::wstring value = row.texts[k];
            std::replace_if(
                value.begin(), value.end(), [](wchar_t c) { return c == L'\r' || c == L'\n' || c == L'\0'; },
                L' ');
            line += value;
        } else {
            line += std::to_wstring(row.integers[k]);
        }
        line += L'\n';
        for (wchar_t c : line) {
            // Text mode: every line feed is written as CR LF.
            if (c == L'\n')
                AppendUtf16(out, L'\r');
            AppendUtf16(out, static_cast<char32_t>(c));
        }
    }
    return out;
}

std::int32_t CReg::WriteFiles(const RegFileEntry* table, int count)
{
    platform::CreateDataFolders();
    for (int r = 0; r < count; ++r) {
        const RegFileEntry& row = table[r];
        const std::wstring path = platform::DataFilePath(row.fileName, row.folder);
        // The old file is replaced only by a complete new one.
        const std::string content = FileContent(row);
        platform::CAtomicFile file;
        const bool ok = file.Open(platform::ToUtf8(path)) && file.Write(content.data(), content.size())
                        && file.Commit();
        if (!ok) {
            ShowFileMakeError(owner, row.label);
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- tables

void CReg::TransferUserFiles(std::int32_t write)
{
    const RegFileEntry table[] = {
        {L"/App.ini", platform::CSIDL_APPDATA, APP_KEY_COUNT, APP_KEYS, settings->appValues.data(), nullptr, L"", 0, 0},
        {L"/local.ini", platform::CSIDL_LOCAL_APPDATA, LOCAL_KEY_COUNT, LOCAL_KEYS, settings->localValues.data(),
         nullptr, L"", 0, 0},
        {L"/Comment.ini", platform::CSIDL_APPDATA, 16, COMMENT_KEYS, nullptr, commentTexts, L"", 0, 1},
    };
    if (write) {
        // The result is not examined: the message has been shown.
        WriteFiles(table, 3);
    } else {
        ReadFiles(table, 3);
        ClampSettings();
    }
}

void CReg::LoadProgramFiles()
{
    const RegFileEntry table[] = {
        {L"/Version.ini", 0, VERSION_KEY_COUNT, VERSION_KEYS, nullptr, settings->versionTexts.data(), L"", 1, 1},
        {L"/Language.ini", 0, platform::LANGUAGE_COUNT, platform::LANGUAGE_INI_KEYS.data(), nullptr, settings->languageTexts.data(), L"", 1, 1},
    };
    ReadFiles(table, 2);
}
