/*
 * Declares a bare QWidget subclass without state of its own.
 */
#pragma once
#include <QWidget>
namespace kavorn {
class TForm_Base : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Base(QWidget* parent = nullptr);
};
}  // namespace kavorn
