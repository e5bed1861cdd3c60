#include "pictures/CRealDC.h"

void CRealDC::Flush()
{
    // The window shows the client-sized area from the source's top-left
    // corner at its next repaint.
    if (!m_window || !m_source || !m_source->Bitmap())
        return;
    m_window->Present(*m_source->Bitmap());
}
