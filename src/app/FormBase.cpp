/*
 * Builds a widget with no content, handing its parent to QWidget.
 */
#include "app/FormBase.h"
namespace kavorn {
TForm_Base::TForm_Base(QWidget* parent) : QWidget(parent) {}
}  // namespace kavorn
