/*
 * Computes the three frames from the design rectangles and the size of the area, keeping no state
 * between calls. The list's height fixes the sound frame's top, which in turn fixes the project
 * frame's height.
 */
#include "builder/window/MainLayout.h"

#include <algorithm>
#include <cmath>

namespace {

int whole(double value) { return int(std::lround(value)); }

}  // namespace

// The list's height is a divisor, so it must not be zero.
MainLayout::MainLayout(QSize design, QRect fileList, QRect project, QRect sound)
    : m_design(design), m_fileList(fileList), m_project(project), m_sound(sound),
      m_soundTopRatio(double(sound.top() - fileList.top()) / fileList.height())
{
}

MainLayout MainLayout::builderDesign()
{
    // The window's design in twips at 15 twips per pixel, less the band of menu and toolbar above.
    return MainLayout(QSize(801, 413), QRect(8, 4, 529, 401), QRect(536, 4, 257, 201), QRect(536, 220, 257, 185));
}

MainLayoutRects MainLayout::arrange(QSize area) const
{
    const double halfWidth = area.width() / 2.0;
    const double designHalf = m_design.width() / 2.0;

    // At 1001 x 513, 200 wider than the design, left goes from 536 to 636 and width from 257 to
    // 357.
    const int left = std::max(whole(halfWidth + m_project.left() - designHalf), m_project.left());
    int width = whole(halfWidth + m_project.width() - designHalf);
    width = std::max(width, m_project.width());

    const int listWidth = std::max(m_fileList.width() - m_project.left() + left, m_fileList.width());
    const int listHeight = std::max(area.height() + m_fileList.height() - m_design.height(), m_fileList.height());

    // With listHeight 501 this gives 270 + 4 = 274; the project frame becomes 255 high, keeping
    // the design's gap of 15.
    const int soundTop = whole(listHeight * m_soundTopRatio) + m_fileList.top();
    const int soundHeight = m_fileList.top() + listHeight - soundTop;
    const int projectHeight = soundTop + m_project.height() - m_sound.top();

    MainLayoutRects rects;
    rects.fileList = QRect(m_fileList.left(), m_fileList.top(), listWidth, listHeight);
    rects.project = QRect(left, m_project.top(), width, projectHeight);
    rects.sound = QRect(left, soundTop, width, soundHeight);
    return rects;
}
