// kv-fetch: reads one measurement from the instrument, through the same
// transport and link as the program's Load, and prints it as one JSON
// object on standard output.
//
//   kv-fetch [--slots FILE] [--trace] [--figure] [--bmp FILE]
//            [--print | --export FILE]
//
// --slots FILE   the slot table to load with: 21 lines of 30 integers
//                (default all 0, so no evaluated parameter is read; with
//                --print or --export, the table of "Output.xls")
// --trace        hex trace of every transfer on standard error
// --figure       also transfer the instrument's picture
// --bmp FILE     write the received picture as a 24-bit bitmap file of its
//                own size (implies --figure)
// --print        after the load, print the report on the default printer
// --export FILE  after the load, save the report as FILE (.xls)
//
// A report is built as the program builds it: the shipped workbooks beside
// this tool, the texts of the language in App.ini (or the user's own), the
// comments of Comment.ini and the paper choice of App.ini.
//
// Exit status: 0 when the load (and the report) succeeded, 1 when it failed,
// 2 for a wrong command line or slot file.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "common/Messages.h"
#include "link/CMachine.h"
#include "link/LoadSequence.h"
#include "pictures/BitmapFile.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/CrossLock.h"
#include "platform/system/Folders.h"
#include "platform/system/Log.h"
#include "platform/system/PrivateFolder.h"
#include "platform/ui/MessageBox.h"
#include "platform/usb/Usb.h"
#include "report/CCom.h"
#include "results/CDoc.h"
#include "results/CLocale.h"
#include "common/MeasurementRecord.h"
#include "settings/CReg.h"
#include "platform/system/Utf8.h"

namespace {

// Passes every call to the library and keeps the last failure, so a failed
// load can say in the library's words what went wrong.
class CRecordingTransport final : public platform::usb::ITransport {
public:
    int lastFailure = 0;
    int Open(const char* name) override { return Note(inner_.Open(name)); }
    int Close() override { return Note(inner_.Close()); }
    int Read(unsigned char* b, int n, int* c) override { return Note(inner_.Read(b, n, c)); }
    int Write(const unsigned char* b, int n, int* c) override { return Note(inner_.Write(b, n, c)); }
    int SetTimeout(int r, int w) override { return Note(inner_.SetTimeout(r, w)); }

private:
    int Note(int result)
    {
        if (result != 0)
            lastFailure = result;
        return result;
    }
    platform::usb::ITransport& inner_ = platform::usb::LibraryTransport();
};

// A JSON string: UTF-8, with quotes, backslashes and control characters
// escaped; a value that is no Unicode character becomes U+FFFD.
std::string Json(const std::wstring& text)
{
    std::wstring escaped;
    escaped.reserve(text.size() + 2);
    for (wchar_t c : text) {
        if (c == L'"' || c == L'\\') {
            escaped += L'\\';
            escaped += c;
        } else if ((c >= 0 && c < 0x20) || c == 0x7F) {
            wchar_t code[8];
            std::swprintf(code, 8, L"\\u%04x", static_cast<unsigned>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return "\"" + platform::ToUtf8(escaped) + "\"";
}

template <typename Array, typename Format>
std::string List(const Array& items, Format format)
{
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + format(items[i]);
    return out + "]";
}

std::string Number(std::int32_t n) { return std::to_string(n); }

bool ReadSlots(const std::string& fileName, SlotTable& table, std::string& error)
{
    std::ifstream file(fileName);
    if (!file) {
        error = fileName + ": cannot read the file";
        return false;
    }
    std::string line;
    int row = 0;
    for (int number = 1; std::getline(file, line); ++number) {
        std::istringstream words(line);
        std::string word;
        std::vector<std::int32_t> values;
        while (words >> word) {
            std::size_t used = 0;
            long value = 0;
            try {
                value = std::stol(word, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != word.size() || value < INT32_MIN || value > INT32_MAX) {
                error = fileName + ":" + std::to_string(number) + ": \"" + word + "\" is not an integer";
                return false;
            }
            values.push_back(static_cast<std::int32_t>(value));
        }
        if (values.empty())
            continue;  // blank lines do not count
        if (row == RESULT_SET_COUNT || values.size() != PARAMETER_COUNT) {
            error = fileName + ":" + std::to_string(number) + ": expected " + std::to_string(RESULT_SET_COUNT)
                    + " lines of " + std::to_string(PARAMETER_COUNT) + " integers";
            return false;
        }
        std::copy(values.begin(), values.end(), table[static_cast<std::size_t>(row++)].begin());
    }
    if (row != RESULT_SET_COUNT) {
        error = fileName + ": " + std::to_string(row) + " lines of integers, expected "
                + std::to_string(RESULT_SET_COUNT);
        return false;
    }
    return true;
}

int Usage()
{
    std::fputs("usage: kv-fetch [--slots FILE] [--trace] [--figure] [--bmp FILE] [--print | --export FILE]\n",
               stderr);
    return 2;
}

// File names are bytes: those of the command line are used as given, valid
// UTF-8 or not, and converted only to be shown.
std::int32_t ShowFileMakeError(const std::string& path)
{
    ::ShowFileMakeError(nullptr, platform::FromUtf8(path));
    return 1;
}

// Writes the picture as a bitmap file; shows the program's message on failure.
std::int32_t SavePicture(const MeasurementRecord& record, const std::string& path)
{
    if (WritePaletteBitmapFile(path, record.palette.data(), record.pixels.data(), record.pixels.size(),
                               record.pictureWidth, record.pictureHeight)
        == 0)
        return 0;
    return ShowFileMakeError(path);
}

// The name with its extension, if any, replaced by ".xls" (as the program
// names an export), in bytes.
std::string ExportFileName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    return (dot == std::string::npos || dot <= nameStart ? path : path.substr(0, dot)) + ".xls";
}

// Saves the report under a name of ours in the user's private folder, then
// moves it to the name given, whatever bytes it holds.
std::int32_t ExportReport(CCom& com, const std::string& path)
{
    const std::string target = ExportFileName(path);
    const std::string folder = platform::TmpPrivateFolderPath();
    if (std::string why; !platform::MakePrivateFolder(folder, &why)) {
        std::fprintf(stderr, "kv-fetch: %s\n", why.c_str());
        return ShowFileMakeError(target);
    }
    const std::string staged = folder + "/export-" + std::to_string(::getpid()) + ".xls";
    if (std::int32_t s = com.SaveReportAs(platform::FromUtf8(staged)); s != 0) {
        ::unlink(staged.c_str());
        return s;
    }
    if (!platform::MoveFileWhole(staged, target)) {
        ::unlink(staged.c_str());
        return ShowFileMakeError(target);
    }
    return 0;
}

// The report side: settings files, output settings, language texts.
struct ReportSetup {
    Settings settings;
    LanguageTexts texts;
    std::array<std::wstring, 16> comments{};

    // Reads what the program reads at start. Returns the failing status.
    std::int32_t Load()
    {
        ResetBeforeReading(settings, comments.data(), CLocale::LanguageIndexOfUser(), 1024, 768);
        CReg reg;
        reg.settings = &settings;
        reg.commentTexts = comments.data();
        reg.LoadProgramFiles();
        reg.TransferUserFiles(0);
        CLocale::SetRuntimeLocale(settings.Language());
        {
            CCom com;
            Bind(com, nullptr);
            if (std::int32_t s = com.LoadOutputSettings(settings); s != 0)
                return s;
        }
        CCom com;
        Bind(com, nullptr);
        return com.LoadLanguageTexts(texts);
    }

    void Bind(CCom& com, const MeasurementRecord* record)
    {
        com.languageTexts = &texts;
        com.record = record;
        com.settings = &settings;
        com.languageIndex = settings.Language();
    }
};

} // namespace

int main(int argc, char** argv)
{
    SlotTable slots{};
    bool slotsGiven = false;
    bool print = false;
    std::string bmpFile, exportFile;
    LoadOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--trace") {
            platform::SetLogLevel(platform::LOG_TRACE);
        } else if (option == "--figure") {
            options.figure = true;
        } else if (option == "--bmp" && i + 1 < argc) {
            bmpFile = argv[++i];
            options.figure = true;
        } else if (option == "--print") {
            print = true;
        } else if (option == "--export" && i + 1 < argc) {
            exportFile = argv[++i];
        } else if (option == "--slots" && i + 1 < argc) {
            std::string error;
            if (!ReadSlots(argv[++i], slots, error)) {
                std::fprintf(stderr, "kv-fetch: %s\n", error.c_str());
                return 2;
            }
            slotsGiven = true;
        } else {
            return Usage();
        }
    }
    if (print && !exportFile.empty())
        return Usage();
    const bool report = print || !exportFile.empty();

    // The lock keeps other copies of the program away from the instrument,
    // the settings files and the spreadsheet application meanwhile.
    // Without it nothing is safe to touch: say so rather than run unprotected.
    platform::CCrossLock lock;
    if (!lock.Acquire()) {
        std::fprintf(stderr, "kv-fetch: cannot take the lock that keeps other copies away: %s\n",
                     lock.Error().c_str());
        return 1;
    }

    ReportSetup setup;
    if (report) {
        if (std::int32_t s = setup.Load(); s != 0) {
            std::fprintf(stderr, "kv-fetch: the report workbooks could not be read (status %d)\n", s);
            return 1;
        }
        if (!slotsGiven)
            slots = setup.settings.defaultSlots;
    }

    CRecordingTransport transport;
    CMachine machine(transport);
    LinkStatus status;
    MeasurementRecord record;
    record.ResetForLoad(slots);
    std::int32_t result = RunLoad(machine, status, record, options);

    if (result != 0) {
        if (status.step == STEP_OPEN && transport.lastFailure != 0)
            std::fprintf(stderr, "kv-fetch: cannot open the instrument \"%s\": [%d] %s\n", INSTRUMENT_DEVICE_NAME,
                         transport.lastFailure, platform::usb::ResultText(transport.lastFailure));
        else if (status.code != 0)
            std::fprintf(stderr, "kv-fetch: the instrument refused command step %d (code %d)\n", status.step,
                         status.code);
        else
            std::fprintf(stderr, "kv-fetch: the load failed at command step %d with status %d: [%d] %s\n",
                         status.step, result, transport.lastFailure,
                         platform::usb::ResultText(transport.lastFailure));
    }

    // What the program's window would show: the load copied over the
    // comments of Comment.ini, with its picture.
    MeasurementRecord shown;
    shown.ResetForLoad(slots);
    std::copy(setup.comments.begin(), setup.comments.end(), shown.texts.begin());
    if (result == 0)
        CopySuccessfulLoad(record, shown, setup.texts, nullptr);

    if (result == 0 && !bmpFile.empty()) {
        if (shown.hasPicture == 0) {
            std::fprintf(stderr, "kv-fetch: the instrument sent no pixel data (picture mode %d)\n", record.pictureMode);
            result = 1;
        } else {
            result = SavePicture(record, bmpFile);
        }
    }

    if (result == 0 && report) {
        CCom com;
        setup.Bind(com, &shown);
        // The graph file is written before every report; a picture template
        // shows it.
        auto saveGraph = [&]() -> std::int32_t {
            if (shown.hasPicture == 0)
                return 0;
            platform::CreateDataFolders();
            return SavePicture(record, platform::ToUtf8(platform::DataFilePath(L"/1.bmp", platform::CSIDL_LOCAL_APPDATA)));
        };
        if (print) {
            result = RunReport(com, ReportKind::PRINT, saveGraph);
        } else if (std::int32_t s = saveGraph(); s != 0) {
            result = s;
        } else {
            result = ExportReport(com, exportFile);
        }
        if (result != 0)
            std::fprintf(stderr, "kv-fetch: the report failed with status %d\n", result);
    }

    std::string json = "{\n";
    json += "  \"status\": " + Number(result) + ",\n";
    json += "  \"code\": " + Number(status.code) + ",\n";
    json += "  \"step\": " + Number(status.step) + ",\n";
    json += "  \"codes\": " + List(record.codes, Number) + ",\n";
    json += "  \"values\": " + List(record.values, Json) + ",\n";
    json += "  \"stamps\": " + List(record.stamps, Json) + ",\n";
    json += "  \"texts\": " + List(record.texts, Json) + ",\n";
    json += "  \"slotTable\": [\n";
    for (std::size_t r = 0; r < record.slotTable.size(); ++r)
        json += "    " + List(record.slotTable[r], Number) + (r + 1 < record.slotTable.size() ? ",\n" : "\n");
    json += "  ],\n";
    json += "  \"hasPicture\": " + Number(shown.hasPicture) + ",\n";
    json += "  \"pictureWidth\": " + Number(record.pictureWidth) + ",\n";
    json += "  \"pictureHeight\": " + Number(record.pictureHeight) + ",\n";
    json += "  \"pictureMode\": " + Number(record.pictureMode) + ",\n";
    json += "  \"palette\": " + List(record.palette, [](std::uint8_t b) { return std::to_string(b); }) + "\n";
    json += "}\n";
    std::fputs(json.c_str(), stdout);
    return result == 0 ? 0 : 1;
}
