#pragma once
// The rows above and below the viewer's chart share their margins, spacing
// and sizes: the strip's controls stand under the header's.

#include <QHBoxLayout>
#include <QSize>
#include <QString>
#include <QToolButton>

namespace kavorn::viewer {

constexpr int RowLeftMargin = 8;
constexpr int RowRightMargin = 4;
constexpr int RowSpacing = 6;
// Room after the reload picture, on top of the spacing, that sets it apart.
constexpr int PictureGap = 15;
constexpr QSize PictureSize(32, 32);
constexpr QSize ToolButtonSize(62, 24);
constexpr QSize SequenceBoxSize(60, 24);
constexpr int HeaderHeight = 36;
constexpr int StripHeight = 30;
constexpr double RowPointSize = 8;

inline QHBoxLayout* rowLayout(QWidget* panel)
{
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(RowLeftMargin, 0, RowRightMargin, 0);
    row->setSpacing(RowSpacing);
    return row;
}

inline QToolButton* toolButton(QWidget* panel, const char* name, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(panel);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setFixedSize(ToolButtonSize);
    return button;
}

}  // namespace kavorn::viewer
