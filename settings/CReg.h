#pragma once
// The settings files: App.ini, local.ini and Comment.ini in the data folders,
// Version.ini and Language.ini beside the executable. CReg holds no settings
// of its own; the main dialog hands it its Settings, the sixteen comment
// texts of its record and its window, then asks it to read or write.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Window.h"
#include "settings/Settings.h"

// Lines are read in pieces of at most this many characters, as the settings
// files have always been read; a longer line arrives as several pieces.
constexpr int REG_PIECE_LENGTH = 259;

// One settings file for the read and write routines.
struct RegFileEntry {
    std::wstring fileName;                  // "/App.ini", ...
    std::int32_t folder = 0;                // shell folder 26 or 28; 0 beside the program
    std::int32_t keyCount = 0;
    const wchar_t* const* keys = nullptr;   // keyCount keys in file order
    std::int32_t* integers = nullptr;       // targets when textFlag is 0
    std::wstring* texts = nullptr;          // targets when textFlag is 1
    std::wstring label;                     // shown in the write error message
    std::int32_t programFolder = 0;         // 1: the file stands beside the executable
    std::int32_t textFlag = 0;              // 1: texts, 0: integers
};

class CReg {
public:
    // Set by the caller before anything is called.
    std::wstring* commentTexts = nullptr;  // the record's sixteen texts
    Settings* settings = nullptr;
    platform::HWND owner = nullptr;        // owner of the error message box

    // Reads (flag 0, then clamps) or writes (non-zero) App.ini, local.ini
    // and Comment.ini.
    void TransferUserFiles(std::int32_t write);
    // Reads Version.ini and Language.ini from the program folder.
    void LoadProgramFiles();

    void ReadFiles(const RegFileEntry* table, int count);
    // 0 on success; 1 after a file could not be written (the message has
    // been shown, later rows are not written).
    std::int32_t WriteFiles(const RegFileEntry* table, int count);
    static void SplitLine(const std::wstring& line, std::wstring& key, std::wstring& value, wchar_t separator);
    void ClampSettings();

    // The reading and writing steps on bytes, without a file: both routines
    // go through these, and the fuzz target drives them directly.
    static void ReadContent(const char* bytes, std::size_t size, const RegFileEntry& row);
    static std::string FileContent(const RegFileEntry& row);
};

// Turns a settings file's bytes into lines as the reading routine sees
// them: UTF-16LE with or without its byte-order mark or UTF-8 with its mark,
// CR LF read as LF, and lines cut into pieces of at most REG_PIECE_LENGTH
// characters, each piece ending after a line feed or where it was cut.
// Bytes may be fed in blocks of any size.
class CRegLineReader {
public:
    using PieceHandler = std::function<void(const std::wstring& piece)>;
    explicit CRegLineReader(PieceHandler handler) : handler_(std::move(handler)) {}
    void Feed(const char* bytes, std::size_t size);
    void Finish();

private:
    enum class Encoding { Unknown, Utf16, Utf8 };
    // final: the end of the file; an incomplete sequence waits no longer.
    void Decode(const unsigned char* p, std::size_t n, bool final = false);
    void AppendUnit(unsigned unit);
    void Append(char32_t c);
    void TakePieces(bool final);

    PieceHandler handler_;
    Encoding encoding_ = Encoding::Unknown;
    std::string pending_;          // undecided or incomplete bytes
    char32_t highSurrogate_ = 0;   // UTF-16 high surrogate awaiting its pair
    std::wstring buffer_;
};
