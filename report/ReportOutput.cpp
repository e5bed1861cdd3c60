// Printing, previewing and exporting a built report.
#include "report/CCom.h"

#include <mutex>

#include "common/Messages.h"
#include "platform/ui/MessageBox.h"
#include "report/ReportSheets.h"
#include "results/CDoc.h"

namespace {

constexpr const wchar_t* FIRST_EXPORT_NAME = L"Tornaview.xls";
constexpr const wchar_t* EXPORT_CAPTION = L"KV-30/150 USB Comm.";

std::mutex g_exportNameMutex;
std::wstring g_lastExportName;

} // namespace

std::wstring CCom::LastExportName()
{
    std::lock_guard lock(g_exportNameMutex);
    return g_lastExportName;
}

void CCom::ResetLastExportName()
{
    std::lock_guard lock(g_exportNameMutex);
    g_lastExportName.clear();
}

std::int32_t CCom::PrintRound()
{
    Progress();
    return excel.PrintSheet(report_sheets::ROUND);
}

std::int32_t CCom::ShowPreview()
{
    Progress();
    if (std::int32_t s = excel.SetVisible(1); s != 0)
        return s;
    NotifyWindow(1);
    Progress();
    // The operator works with the preview meanwhile; a failure has been
    // shown already.
    excel.PreviewSheet(report_sheets::ROUND);
    NotifyWindow(0);
    Progress();
    return excel.SetVisible(0);
}

std::int32_t CCom::AskAndSave()
{
    {
        std::lock_guard lock(g_exportNameMutex);
        if (g_lastExportName.empty())
            g_lastExportName = FIRST_EXPORT_NAME;
    }
    Progress();
    if (std::int32_t s = excel.SetVisible(1); s != 0)
        return s;
    NotifyWindow(1);

    // Failures from here to the restore have been shown (or were quiet)
    // and are not passed on.
    [&] {
        Progress();
        const int answer = platform::MessageBox(ownerWindow, (*languageTexts)[TEXT_EXPORT_QUESTION], EXPORT_CAPTION,
                                                platform::MB_YESNO | platform::MB_TOPMOST);
        Progress();
        excel.quiet = (answer == platform::IDNO) ? 1 : 0;
        const std::int32_t selected = excel.SelectSheet(report_sheets::ROUND);
        excel.quiet = 0;
        if (selected != 0 || answer != platform::IDYES)
            return;
        Progress();
        if (excel.SetVisible(1) != 0)
            return;
        Progress();
        std::wstring name = LastExportName();
        if (excel.AskSaveAsName(&name) != 0 || name.empty())
            return;
        Progress();
        name = CDoc::ReplaceExtension(name, L".xls");
        Progress();
        std::int32_t resultType = 0;
        // No answer (resultType 0): the operator kept the existing file.
        if (SaveWorkbookFile(name, &resultType) == 0 && resultType != 0) {
            std::lock_guard lock(g_exportNameMutex);
            g_lastExportName = name;
        }
    }();

    NotifyWindow(0);
    Progress();
    return excel.SetVisible(0);
}

std::int32_t CCom::BuildOutputFinish(std::int32_t (CCom::*output)())
{
    if (std::int32_t s = BuildReport(); s != 0)
        return s;
    if (std::int32_t s = (this->*output)(); s != 0)
        return s;
    return FinishWorkbook();
}

std::int32_t CCom::PrintWorkbook()
{
    return BuildOutputFinish(&CCom::PrintRound);
}

std::int32_t CCom::PreviewWorkbook()
{
    return BuildOutputFinish(&CCom::ShowPreview);
}

std::int32_t CCom::ExportWorkbook()
{
    return BuildOutputFinish(&CCom::AskAndSave);
}

std::int32_t CCom::SaveReportAs(const std::wstring& path)
{
    if (std::int32_t s = BuildReport(); s != 0)
        return s;
    // Nobody is asked here, not even whether an existing file may go: the
    // caller named it.
    Progress();
    if (std::int32_t s = excel.SetDisplayAlerts(0); s != 0)
        return s;
    Progress();
    std::int32_t resultType = 0;
    const std::wstring target = CDoc::ReplaceExtension(path, L".xls");
    if (std::int32_t s = SaveWorkbookFile(target, &resultType); s != 0)
        return s;
    // The application's generic error counts as success but saved nothing.
    if (resultType == 0) {
        ShowSaveFailure(target);
        return AUTOMATION_INVOKE_FAILED;
    }
    return FinishWorkbook();
}

std::int32_t CCom::SaveWorkbookFile(const std::wstring& path, std::int32_t* resultType)
{
    // A file that cannot be written is said as such, not as a fault of the
    // workbooks beside the program; a lost office as that.
    const std::int32_t shown = excel.quiet;
    excel.quiet = 1;
    const std::int32_t s = excel.SaveWorkbookAs(path, resultType);
    excel.quiet = shown;
    if (s == 0)
        return 0;
    if (!excel.HasApplication())
        excel.ReportFailure(AUTOMATION_DISCONNECTED, platform::RPC_E_DISCONNECTED);
    else
        ShowSaveFailure(path);
    return s;
}

void CCom::ShowSaveFailure(const std::wstring& path)
{
    if (excel.quiet == 0)
        ShowFileMakeError(ownerWindow, path);
}

std::int32_t RunReport(CCom& com, ReportKind kind, const std::function<std::int32_t()>& saveGraphFile)
{
    if (saveGraphFile)
        if (std::int32_t s = saveGraphFile(); s != 0)
            return s;
    switch (kind) {
    case ReportKind::PRINT:
        return com.PrintWorkbook();
    case ReportKind::PREVIEW:
        return com.PreviewWorkbook();
    case ReportKind::EXPORT:
        return com.ExportWorkbook();
    }
    return 1;
}
