#pragma once

#include <QRect>
#include <QSize>

// Where the main window's three frames go: the sound list frame on the left, the project and the sound
// description frames on the right. The design arrangement is kept as the window grows: the list frame and
// the description frames each take half of the extra width, the list frame all of the extra height, and
// the sound frame starts at the same fraction of the list frame's height as in the design. Below the
// design size nothing shrinks.
struct MainLayoutRects {
    QRect fileList;
    QRect project;
    QRect sound;
};

class MainLayout {
public:
    // The design arrangement inside an area of `design` size.
    MainLayout(QSize design, QRect fileList, QRect project, QRect sound);

    // The builder's design, in pixels of the window's client area below the toolbar.
    static MainLayout builderDesign();

    QSize designSize() const { return m_design; }
    MainLayoutRects arrange(QSize area) const;

private:
    QSize m_design;
    QRect m_fileList;
    QRect m_project;
    QRect m_sound;
    double m_soundTopRatio;
};
