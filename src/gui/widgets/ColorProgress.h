#pragma once

#include <QColor>
#include <QWidget>

namespace kavorn {

// A flat progress gauge: sunken frame, light background, the filled part in
// foreColor, and optionally the percentage centred in the widget's font.
// Progress always stays within 0..maxValue; a maxValue of 0 shows an empty
// gauge at 0 %.
class ColorProgress : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(int MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int Progress READ progress WRITE setProgress)
    Q_PROPERTY(bool ShowText READ showText WRITE setShowText)

public:
    explicit ColorProgress(QWidget* parent = nullptr);

    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);

    int maxValue() const { return m_maxValue; }
    // Negative maxima are taken as 0; the progress is pulled down to the new maximum.
    void setMaxValue(int maxValue);

    int progress() const { return m_progress; }
    void setProgress(int progress);

    bool showText() const { return m_showText; }
    void setShowText(bool showText);

    // Whole percentage of Progress in maxValue, rounded down (0 when maxValue is 0).
    int percent() const;

    QSize sizeHint() const override { return QSize(150, 16); }
    QSize minimumSizeHint() const override { return QSize(8, 6); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_foreColor = QColor(0, 0, 128);
    int m_maxValue = 100;
    int m_progress = 0;
    bool m_showText = true;
};

}  // namespace kavorn
