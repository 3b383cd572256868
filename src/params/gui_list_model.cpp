/*
 * Serves the table view from the visible rows of tempData, one request per cell and role. data()
 * has OnListView1Data put together the whole row as a ListItemView and returns the part its role
 * asks for, keeping no row between requests. Each view also carries the current number of visible
 * rows, by which data() notices that count_ is stale and queues a reload. The legend takes its
 * grey and blue from the same constants as the cells, so the two cannot drift apart.
 */
#include "params/gui_list_model.h"

#include "params/gui_list_pictures.h"
#include "params/list_rows.h"
#include "params/session.h"
#include "params/visible_rows.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QStringList>
#include <QMetaObject>
#include <QTableView>

// The extern declarations in the header give these constants external linkage; without them a
// namespace-scope const would be private to its source file.
const QColor kNotReadColour(128, 128, 128);
const QColor kTypedColour(0, 70, 170);

ListItemView OnListView1Data(QTableView*, QObject*, int32_t k)
{
    ListItemView view;
    const VisibleRow row = tempData_get(k);
    view.count = row.count;
    // The cast turns a negative index into a huge size_t, so one comparison covers both ends. The
    // view returned then has the count, empty texts and the blank image.
    if (size_t(row.index) >= tempData.size())
        return view;
    const TTempItem& item = tempData[size_t(row.index)];
    // Under a search every shown group is open, whatever its own state.
    const bool open = item.Checked || !process_session().row_filter.empty();
    view.stateImage = item.FirstMenu ? (open ? 1 : 0) : 2;
    view.texts = {QString::fromStdString(item.Code), QString::fromStdString(item.CurrentString),
                  QString::fromStdString(item.MinString), QString::fromStdString(item.MaxString),
                  QString::fromStdString(item.Unit)};
    view.alert = item.Alert;
    view.mark = item.Mark;
    view.origin = QString::fromStdString(item.OriginText);
    return view;
}

ParamListModel::ParamListModel(QObject* parent) : QAbstractTableModel(parent), stateImages_(state_images()) {}

void ParamListModel::reload(int32_t count)
{
    // count_ changes between the two calls, as Qt requires of a reset. An unchanged count resets
    // too, which makes the views fetch the texts again.
    beginResetModel();
    count_ = count;
    endResetModel();
}

int ParamListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

int ParamListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ParamListModel::data(const QModelIndex& index, int role) const
{
    // Unhandled roles leave here and below, before a whole row is put together for nothing.
    if (!index.isValid()
        || (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ForegroundRole && role != Qt::FontRole
            && role != Qt::ToolTipRole))
        return {};
    if ((role == Qt::ForegroundRole || role == Qt::FontRole || role == Qt::ToolTipRole) && index.column() != CurrentColumn)
        return {};
    if (role == Qt::DecorationRole && index.column() != CodeColumn)
        return {};
    const ListItemView view = OnListView1Data(nullptr, nullptr, index.row());
    // The item count follows the visible rows; a stale count is corrected after this request.
    if (view.count != count_) {
        // data() is const and may run while the view is painting, where a reset would invalidate
        // the indexes in use, so the reload waits for the event loop. Several cells of one paint
        // can queue it: the first call reloads, and the others find the count already equal and do
        // nothing.
        auto* self = const_cast<ParamListModel*>(this);
        QMetaObject::invokeMethod(self, [self, count = view.count] {
            if (self->count_ != count)
                self->reload(count);
        }, Qt::QueuedConnection);
    }
    if (role == Qt::DecorationRole)
        return stateImages_[size_t(view.stateImage)];
    // Red (needs a look) wins over the origin's colour; the italics of a value not read from
    // this drive stay under red too.
    if (role == Qt::ForegroundRole) {
        if (view.alert)
            return QColor(255, 0, 0);
        switch (view.mark) {
        case OriginMark::NotRead: return kNotReadColour;
        case OriginMark::Typed: return kTypedColour;
        case OriginMark::None: break;
        }
        return {};
    }
    if (role == Qt::FontRole) {
        // NotRead and Typed share the italics; only the colour tells them apart.
        if (view.mark == OriginMark::None)
            return {};
        QFont italic;
        italic.setItalic(true);
        return italic;
    }
    if (role == Qt::ToolTipRole)
        return view.origin.isEmpty() ? QVariant() : QVariant(view.origin);
    // The texts stand in the order of the Column enum, so the column number is the index.
    return view.texts[size_t(index.column())];
}

QVariant ParamListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const captions[ColumnCount] = {"Function Code", "Current Value", "Min", "Max", "Unit"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString(captions[section]);
}

QLabel* new_origin_legend(QWidget* parent)
{
    auto look = [](const OriginLegendEntry& entry) {
        const QString name = QString::fromLatin1(entry.name);
        switch (entry.look) {
        case OriginLegendEntry::Look::Plain: break;
        case OriginLegendEntry::Look::NotRead:
            return QStringLiteral("<i style=\"color:%1\">%2</i>").arg(kNotReadColour.name(), name);
        case OriginLegendEntry::Look::Typed:
            return QStringLiteral("<i style=\"color:%1\">%2</i>").arg(kTypedColour.name(), name);
        case OriginLegendEntry::Look::Alert:
            return QStringLiteral("<span style=\"color:#ff0000\">%1</span>").arg(name);
        }
        return name;
    };
    QStringList parts;
    // The label shows rich text, so the meaning is escaped to keep characters such as < from being
    // read as markup.
    for (const OriginLegendEntry& entry : kOriginLegend)
        parts << look(entry) + QStringLiteral(": ") + QString::fromLatin1(entry.meaning).toHtmlEscaped();
    auto* legend = new QLabel(QStringLiteral("Current Value \u2014 ") + parts.join(QStringLiteral(" \u00B7 ")), parent);
    legend->setObjectName(QStringLiteral("originLegend"));
    legend->setTextFormat(Qt::RichText);
    legend->setWordWrap(true);
    legend->setToolTip(QStringLiteral("Rest the mouse on a value to see where it came from"));
    return legend;
}
