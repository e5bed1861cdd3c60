// bench_main_window: the main window's costs, each against a baseline
// measured in the same run.
//
//   layout   the layout pass at 760 × 760 and 2560 × 1440, in Japanese and
//            in German; against: setGeometry of the same 33 controls.
//   load     the Load button to the filled panels, without and with a
//            640 × 480 picture, on the simulator over its socket; against:
//            the load as kv-fetch makes it (the shared load sequence and
//            the copy into the shown record) in this thread.
//   start-up the window made to shown, and to the end of its start-up job
//            (both workbooks read through the office); against: the office
//            started and the same two workbooks loaded and closed directly
//            on UNO.
//   memory   the resident size of this process (the office is another)
//            after the start-up and after 200 loads with the picture.
//
//   build-dir/bin/bench_main_window [rounds]
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "bench/BenchSupport.h"
#include "app/main/DOD150A_RODIDiz.h"
#include "app/main/MainControls.h"
#include "app/main/MainLayout.h"
#include "bench/report/OfficeAlone.h"
#include "link/CMachine.h"
#include "link/LoadSequence.h"
#include "platform/system/Folders.h"
#include "platform/system/Utf8.h"
#include "platform/ui/MessageBox.h"
#include "tests/sim/SimProcess.h"

namespace {

namespace fs = std::filesystem;
using kvbench::Clock;
using kvbench::Ms;
using kvbench::Median;
using kvbench::Require;

template <typename Done>
void Until(Done done)
{
    const auto end = Clock::now() + std::chrono::minutes(3);
    // Sleeps until an event comes, as the program's own loop does, so the
    // office and the job get the processor meanwhile.
    while (!done()) {
        Require(Clock::now() < end, "waiting for the window");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Texts of a language as the language workbook's source has them.
LanguageTexts SourceTexts(int language)
{
    LanguageTexts texts;
    std::ifstream in(fs::path(KV_SOURCE_DIR) / "resources" / "workbooks" / "language.tsv");
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        if (cells.size() < 2 + static_cast<std::size_t>(language) || cells[0].empty() || !std::isdigit(cells[0][0]))
            continue;
        texts.Set(std::atoi(cells[0].c_str()), platform::FromUtf8(cells[1 + language]));
    }
    return texts;
}

void BenchLayout(int rounds)
{
    std::printf("layout pass, median of %d rounds\n%-28s %10s %12s %7s\n", rounds, "", "pass ms", "setGeometry ms",
                "ratio");
    for (const QSize size : {QSize(760, 760), QSize(2560, 1440)}) {
        for (const int language : {0, 2}) {
            DOD150A_RODIDiz dialog;
            dialog.CurrentSettings().Language() = language;
            dialog.Texts() = SourceTexts(language);
            dialog.resize(size);
            std::vector<double> pass, plain;
            for (int r = 0; r < rounds; ++r) {
                auto t0 = Clock::now();
                dialog.LayoutPass();
                QCoreApplication::processEvents();
                auto t1 = Clock::now();
                for (const TemplateControl& c : MAIN_LAYOUT) {
                    const LayoutRect rect = ScaleTemplateRect(c, size.width() - 1 - r % 2, size.height());
                    dialog.Control(c.id)->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
                }
                QCoreApplication::processEvents();
                auto t2 = Clock::now();
                pass.push_back(Ms(t0, t1));
                plain.push_back(Ms(t1, t2));
            }
            char what[64];
            std::snprintf(what, sizeof what, "%d x %d %s", size.width(), size.height(),
                          language == 0 ? "Japanese" : "German");
            std::printf("%-28s %10.3f %12.3f %7.1f   (goal: pass < 16.7 ms)\n", what, Median(pass), Median(plain),
                        Median(pass) / std::max(Median(plain), 1e-6));
        }
    }
}

// The load as kv-fetch makes it.
double FetchLoad(bool figure, const SlotTable& slotTable, const LanguageTexts& texts)
{
    const auto t0 = Clock::now();
    CMachine machine;
    LinkStatus status;
    MeasurementRecord record, shown;
    record.ResetForLoad(slotTable);
    LoadOptions options;
    options.figure = figure;
    Require(RunLoad(machine, status, record, options) == 0, "the load of kv-fetch");
    shown.ResetForLoad(slotTable);
    CopySuccessfulLoad(record, shown, texts, nullptr);
    return Ms(t0, Clock::now());
}

// kv-fetch itself, as a process (its start included).
double FetchProcess(bool figure)
{
    // The picture's width in its output proves the transfer took place.
    const std::string command = std::string(KV_PROGRAM_DIR) + "/kv-fetch" + (figure ? " --figure" : "")
                                + " | grep -q '\"pictureWidth\": " + (figure ? "640" : "1") + "'";
    const auto t0 = Clock::now();
    Require(std::system(command.c_str()) == 0, "kv-fetch");
    return Ms(t0, Clock::now());
}

double WindowLoad(DOD150A_RODIDiz& dialog)
{
    const auto t0 = Clock::now();
    QTest::mouseClick(dialog.Control(IDC_LOAD), Qt::LeftButton);
    Until([&] { return !dialog.Busy(); });
    return Ms(t0, Clock::now());
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_CACHE_HOME"))
        setenv("XDG_CACHE_HOME", KV_BINARY_DIR "/office-cache", 1);
    unsetenv("DISPLAY");
    // Private user folders: settings files, the lock, the simulator's socket.
    static const fs::path folder = fs::temp_directory_path() / ("kv-bench-main-" + std::to_string(getpid()));
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    for (const char* sub : {"config", "data", "runtime"})
        fs::create_directories(folder / sub);
    fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    setenv("LANG", "en_US.UTF-8", 1);
    kvbench::CFailOnMessage quiet;
    platform::SetMessagePresenter(&quiet);
    QApplication application(argc, argv);

    BenchLayout(rounds * 4);

    // The simulator: the demo measurement with a 640 × 480 picture.
    std::ofstream(folder / "demo.scenario")
        << std::ifstream(fs::path(KV_SOURCE_DIR) / "resources" / "sim" / "demo.scenario").rdbuf()
        << "\npicture 1 640 480\n";
    kvtest::CSimProcess simulator;
    Require(simulator.Start({"--scenario", (folder / "demo.scenario").string()}, (folder / "sim.pid").string()),
            "starting the simulator");

    // Start-up, cold office each round, against the office alone.
    std::vector<double> shown, labels, started, alone;
    const long residentBefore = ResidentKiB();
    for (int r = 0; r < std::max(3, rounds / 3); ++r) {
        office::COfficeHost::Instance().Shutdown();
        const auto t0 = Clock::now();
        DOD150A_RODIDiz dialog;
        dialog.OnInitDialog();
        dialog.show();
        QCoreApplication::processEvents();
        const auto t1 = Clock::now();
        Until([&] { return dialog.Control(IDC_CAPTION_LOAD)->isVisible(); });
        const auto texts = Clock::now();
        Until([&] { return !dialog.Busy(); });
        const auto t2 = Clock::now();
        shown.push_back(Ms(t0, t1));
        labels.push_back(Ms(t0, texts));
        started.push_back(Ms(t0, t2));
        dialog.close();
        QCoreApplication::processEvents();

        office::COfficeHost::Instance().Shutdown();
        const auto t3 = Clock::now();
        const fs::path program(platform::ToUtf8(platform::ProgramFolder()));
        kvbench::LoadStoreClose(program / "Output.xls", 4, {});
        kvbench::LoadStoreClose(program / "Language.xls", 4, {});
        alone.push_back(Ms(t3, Clock::now()));
    }
    std::printf("\nstart-up, median of %zu rounds (cold office)\n", shown.size());
    std::printf("%-40s %10.1f ms\n", "window made to shown", Median(shown));
    std::printf("%-40s %10.1f ms\n", "to the texts shown", Median(labels));
    std::printf("%-40s %10.1f ms\n", "to the end of the start-up job", Median(started));
    std::printf("%-40s %10.1f ms\n", "office alone: start, both workbooks", Median(alone));
    std::printf("%-40s %10.2f      (goal <= 1.50)\n", "ratio, texts shown / office alone", Median(labels) / Median(alone));
    std::printf("%-40s %10.2f\n", "ratio, job ended / office alone", Median(started) / Median(alone));

    // Loads, one window, no automatic print.
    DOD150A_RODIDiz dialog;
    dialog.OnInitDialog();
    dialog.show();
    Until([&] { return !dialog.Busy(); });
    QTest::mouseClick(dialog.Control(IDC_AUTO_PRINT_OFF), Qt::LeftButton);
    const SlotTable slotTable = dialog.CurrentSettings().defaultSlots;
    const LanguageTexts texts = dialog.Texts();
    std::printf("\nload from the Load button to the filled panels, median of %d rounds\n", rounds);
    std::printf("%-28s %10s %12s %7s %16s %7s\n", "", "window ms", "sequence ms", "ratio", "kv-fetch run ms",
                "ratio");
    for (const bool figure : {false, true}) {
        if ((dialog.CurrentSettings().Figure() != 0) != figure)
            QTest::mouseClick(dialog.Control(IDC_FIGURE), Qt::LeftButton);
        std::vector<double> window, fetch, process;
        for (int r = 0; r < rounds; ++r) {
            window.push_back(WindowLoad(dialog));
            fetch.push_back(FetchLoad(figure, slotTable, texts));
            process.push_back(FetchProcess(figure));
        }
        std::printf("%-28s %10.1f %12.1f %7.2f %16.1f %7.2f   (goal <= 1.20)\n",
                    figure ? "with the 640 x 480 picture" : "without picture", Median(window), Median(fetch),
                    Median(window) / Median(fetch), Median(process), Median(window) / Median(process));
    }

    // Memory of this process: after the start-up, after 200 loads.
    for (int r = 0; r < 20; ++r)
        WindowLoad(dialog);  // settle caches and fonts first
    const long afterStartup = ResidentKiB();
    for (int r = 0; r < 200; ++r)
        WindowLoad(dialog);
    const long afterLoads = ResidentKiB();
    std::printf("\nresident size: before the windows %ld KiB, after start-up and 20 loads %ld KiB, after 200 more "
                "loads with the picture %ld KiB, growth %ld KiB (goal < 1024)\n",
                residentBefore, afterStartup, afterLoads, afterLoads - afterStartup);
    dialog.close();
    QCoreApplication::processEvents();
    simulator.Stop();
    office::COfficeHost::Instance().Shutdown();
    return 0;
}
