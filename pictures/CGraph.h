#pragma once
// The graph of a window: the source picture, bound to the hidden control
// 1003 and always as large as the instrument's picture, and the display
// picture, bound to the graph frame 1001 and as large as its client area.
// A load paints the source picture and scales it into the display picture;
// a resize makes a new display picture and scales again; the reports save
// the source picture as the graph file.
//
// Frame 1001 paints, in its own paint event, what the display picture last
// flushed onto it (a clear, a scaling). So the window's repaint needs no
// step of its own, and never touches the display picture's bitmap while a
// job may be drawing into it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "common/ControlIds.h"
#include "pictures/CPicture.h"
#include "platform/ui/Window.h"
#include "common/MeasurementRecord.h"

constexpr int GRAPH_SOURCE = 0;   // picture index of control 1003
constexpr int GRAPH_DISPLAY = 1;  // picture index of control 1001

class CGraph : public IPictureReceiver {
public:
    CGraph(CWindow* sourceControl, CWindow* displayControl);
    ~CGraph() override;

    // A new picture in the slot, bound to its control and cleared against
    // it: as large as the control's client area, white.
    void CreatePicture(int index);
    void DeletePicture(int index);
    void CreatePictures();
    void DeletePictures();

    // A new size makes control 1003 that large at (0, 0) and re-creates the
    // source picture; the same size keeps the picture and its content.
    void SetSourceSize(int width, int height) override;
    void SetPalette(const std::uint8_t* palette) override;
    // Paints the source picture; pixels of another size than the source
    // picture's are not drawn.
    void DrawPixels(const std::uint8_t* pixels, int width, int height) override;
    // Scales the whole source picture into the whole display picture
    // (aspect ratio not kept) and shows it.
    void ScaleToDisplay() override;

    // The window's size has changed and its layout has run: a display
    // picture of the frame's new size shows the graph scaled again.
    void Resized();

    // Saves the source picture as the graph file "1.bmp" in the local data
    // folder for the report templates. Non-zero when it could not be
    // written, after "File make error!(path)" has been shown; the report
    // must then stop rather than show an earlier measurement's graph.
    std::int32_t SaveGraphFile(platform::HWND owner);
    static std::wstring GraphFilePath();

    CPicture* Picture(int index) const;
    CWindow* Control(int index) const;

private:
    std::array<CWindow*, 2> m_controls;
    std::array<std::unique_ptr<CPicture>, 2> m_pictures;
    int m_sourceWidth = 0;  // the remembered source size
    int m_sourceHeight = 0;
};
