#include "params/gui_list_model.h"

#include "params/gui_list_pictures.h"
#include "params/list_rows.h"
#include "params/visible_rows.h"

#include <QColor>
#include <QFont>
#include <QMetaObject>
#include <QTableView>

const QColor kNotReadColour(128, 128, 128);

ListItemView OnListView1Data(QTableView*, QObject*, int32_t k)
{
    ListItemView view;
    const VisibleRow row = tempData_get(k);
    view.count = row.count;
    if (size_t(row.index) >= tempData.size())
        return view;
    const TTempItem& item = tempData[size_t(row.index)];
    // Under a search every shown group is open, whatever its own state.
    const bool open = item.Checked || !tempData_filter.empty();
    view.stateImage = item.FirstMenu ? (open ? 1 : 0) : 2;
    view.texts = {QString::fromStdString(item.Code), QString::fromStdString(item.CurrentString),
                  QString::fromStdString(item.MinString), QString::fromStdString(item.MaxString),
                  QString::fromStdString(item.Unit)};
    view.alert = item.Alert;
    view.not_read = item.NotRead;
    return view;
}

ParamListModel::ParamListModel(QObject* parent) : QAbstractTableModel(parent), stateImages_(state_images()) {}

void ParamListModel::reload(int32_t count)
{
    beginResetModel();
    count_ = count;
    endResetModel();
}

int ParamListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

int ParamListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ParamListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()
        || (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ForegroundRole && role != Qt::FontRole))
        return {};
    if ((role == Qt::ForegroundRole || role == Qt::FontRole) && index.column() != CurrentColumn)
        return {};
    if (role == Qt::DecorationRole && index.column() != CodeColumn)
        return {};
    const ListItemView view = OnListView1Data(nullptr, nullptr, index.row());
    // The item count follows the visible rows; a stale count is corrected after this request.
    if (view.count != count_) {
        auto* self = const_cast<ParamListModel*>(this);
        QMetaObject::invokeMethod(self, [self, count = view.count] {
            if (self->count_ != count)
                self->reload(count);
        }, Qt::QueuedConnection);
    }
    if (role == Qt::DecorationRole)
        return stateImages_[size_t(view.stateImage)];
    // Red (needs a look) wins over grey (not read from this drive).
    if (role == Qt::ForegroundRole) {
        if (view.alert)
            return QColor(255, 0, 0);
        return view.not_read ? QVariant(kNotReadColour) : QVariant();
    }
    if (role == Qt::FontRole) {
        if (view.alert || !view.not_read)
            return {};
        QFont italic;
        italic.setItalic(true);
        return italic;
    }
    return view.texts[size_t(index.column())];
}

QVariant ParamListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const captions[ColumnCount] = {"Function Code", "Current Value", "Min", "Max", "Unit"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString(captions[section]);
}
