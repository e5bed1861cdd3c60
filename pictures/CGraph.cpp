/*
 * Keeps two pictures, a source and a display, each bound to the control at the same index (0 and
 * 1), and moves the graph through them. The instrument's pixels paint the source, ScaleToDisplay
 * stretches the source into the display, and SaveGraphFile writes the source out. Every drawing
 * method returns without effect while its picture slot is empty, so CreatePictures or
 * SetSourceSize must have run first. The remembered source size decides whether SetSourceSize
 * keeps or rebuilds the source picture.
 */
#include "pictures/CGraph.h"

#include "common/Messages.h"
#include "platform/system/Folders.h"

CGraph::CGraph(CWindow* sourceControl, CWindow* displayControl) : m_controls{sourceControl, displayControl} {}

CGraph::~CGraph()
{
    DeletePictures();
}

void CGraph::CreatePicture(int index)
{
    if (index < 0 || index > 1)
        return;
    // Any picture already in the slot is replaced. Bind must come before Clear: Clear always takes
    // the client size, but it fills and shows white only when a context exists.
    auto picture = std::make_unique<CPicture>();
    picture->Bind(m_controls[index]);
    picture->Clear(m_controls[index]);
    m_pictures[index] = std::move(picture);
}

void CGraph::DeletePicture(int index)
{
    if (index >= 0 && index <= 1)
        m_pictures[index].reset();
}

void CGraph::CreatePictures()
{
    CreatePicture(GRAPH_SOURCE);
    CreatePicture(GRAPH_DISPLAY);
}

void CGraph::DeletePictures()
{
    DeletePicture(GRAPH_SOURCE);
    DeletePicture(GRAPH_DISPLAY);
}

void CGraph::SetSourceSize(int width, int height)
{
    if (width != m_sourceWidth || height != m_sourceHeight) {
        // The control is resized before the picture is re-created, so that Clear takes the new
        // client size as the picture's size. For example, a change from 320×240 to 640×480 gives a
        // white 640×480 source picture.
        if (CWindow* control = m_controls[GRAPH_SOURCE])
            control->MoveTo(0, 0, width, height);
        DeletePicture(GRAPH_SOURCE);
        CreatePicture(GRAPH_SOURCE);
    }
    m_sourceWidth = width;
    m_sourceHeight = height;
}

void CGraph::SetPalette(const std::uint8_t* palette)
{
    CPicture::SetPalette(palette);
}

void CGraph::DrawPixels(const std::uint8_t* pixels, int width, int height)
{
    CPicture* source = m_pictures[GRAPH_SOURCE].get();
    // The rows of the buffer are as long as its own width says; drawing it
    // at another size would read past it.
    if (!source || !pixels || source->Width() != width || source->Height() != height)
        return;
    source->DrawPixels(pixels);
}

void CGraph::ScaleToDisplay()
{
    CPicture* source = m_pictures[GRAPH_SOURCE].get();
    CPicture* display = m_pictures[GRAPH_DISPLAY].get();
    if (!source || !display || !source->Context() || !display->Context())
        return;
    display->Context()->StretchBlt(0, 0, display->Width(), display->Height(), &source->Context()->DC(), 0, 0,
                                   source->Width(), source->Height(), SRCCOPY);
    // Qt shows a control's content only from its own paint event, so the
    // new graph is handed over now rather than at the next repaint.
    display->Context()->Flush();
}

void CGraph::Resized()
{
    DeletePicture(GRAPH_DISPLAY);
    CreatePicture(GRAPH_DISPLAY);
    ScaleToDisplay();
}

std::wstring CGraph::GraphFilePath()
{
    return platform::DataFilePath(L"/1.bmp", platform::CSIDL_LOCAL_APPDATA);
}

std::int32_t CGraph::SaveGraphFile(platform::HWND owner)
{
    platform::CreateDataFolders();
    const std::wstring path = GraphFilePath();
    CPicture* source = m_pictures[GRAPH_SOURCE].get();
    // Without a source picture the status is 1, so the error is shown and the report stops, as for
    // a failed write.
    const std::int32_t status = source ? source->SaveBitmap(path) : 1;
    if (status != 0)
        ShowFileMakeError(owner, path);
    return status;
}

CPicture* CGraph::Picture(int index) const
{
    return index >= 0 && index <= 1 ? m_pictures[index].get() : nullptr;
}

CWindow* CGraph::Control(int index) const
{
    return index >= 0 && index <= 1 ? m_controls[index] : nullptr;
}
