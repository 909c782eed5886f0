#pragma once
// The comparison list on screen: a row per sequence, the file's column taking
// the room left, and the numbers of every row in spin boxes kept open, as
// they are edited far more than read.

#include <QTableView>

namespace kavorn {

class CompareListModel;

class CompareListView : public QTableView {
    Q_OBJECT
public:
    CompareListView(CompareListModel& model, QWidget* parent);

private:
    void openEditors(int first, int last);

    CompareListModel& m_model;
};

}  // namespace kavorn
