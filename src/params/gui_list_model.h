// The virtual table model behind lv1: its rows are the visible rows of tempData.
#pragma once

#include "params/origin_marks.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>

#include <array>
#include <cstdint>

class QColor;
class QLabel;
class QTableView;
class QWidget;

// Text colours of a value not read from this drive, and of a value typed in the editor (both
// in italics).
extern const QColor kNotReadColour;
extern const QColor kTypedColour;

// What one list item shows: the five column texts and the state image (0 collapsed group,
// 1 expanded group, 2 parameter row), plus the number of visible rows at the time of the request.
struct ListItemView {
    int32_t count = 0;
    int stateImage = 2;
    std::array<QString, 5> texts;
    bool alert = false;  // the value is shown in red
    OriginMark mark = OriginMark::None;  // how the value is marked by its origin
    QString origin;  // where the value came from (its tooltip)
};

// The list view's row request for item k.
ListItemView OnListView1Data(QTableView* lv, QObject* sender, int32_t k);

class ParamListModel : public QAbstractTableModel {
public:
    enum Column { CodeColumn, CurrentColumn, MinColumn, MaxColumn, UnitColumn, ColumnCount };

    explicit ParamListModel(QObject* parent);
    // Sets the item count and drops every cached view of the rows.
    void reload(int32_t count);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int32_t count_ = 0;
    std::array<QPixmap, 3> stateImages_;
};

// The legend of the origin marks, for under the list: each look drawn as it appears in the list.
QLabel* new_origin_legend(QWidget* parent);
