#include "app/StructureModel.h"

#include <cstdio>

namespace app {

namespace {
constexpr std::size_t kBatch = 1000;
}  // namespace

struct TStructureModel::TNode {
  TStructureRow Row;
  TNode* Parent = nullptr;
  int Index = 0;  // in the parent's children
  std::vector<std::unique_ptr<TNode>> Children;
  bool Fetched = false;     // an object's rows are all there
  std::size_t Items = 0;    // a list's items fetched so far

  bool IsList() const { return Row.Data.Kind() == dhe::ksy::TKsyKind::Array; }
  bool MoreToFetch() const {
    return IsList() ? Items < ItemCount(Row) || MoreItems(Row) : !Fetched && Row.HasRows();
  }
  void Adopt(TStructureRow row) {
    auto child = std::make_unique<TNode>();
    child->Row = std::move(row);
    child->Parent = this;
    child->Index = int(Children.size());
    Children.push_back(std::move(child));
  }
};

TStructureModel::TStructureModel(QObject* parent) : QAbstractItemModel(parent) {}
TStructureModel::~TStructureModel() = default;

void TStructureModel::SetRoot(const std::shared_ptr<dhe::ksy::TKsyObject>& root) {
  beginResetModel();
  root_ = std::make_unique<TNode>();
  if (root) root_->Adopt(RootRow(root));
  root_->Fetched = true;
  endResetModel();
}

TStructureModel::TNode* TStructureModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : root_.get();
}

const TStructureRow* TStructureModel::RowAt(const QModelIndex& index) const {
  return index.isValid() ? &NodeOf(index)->Row : nullptr;
}

QModelIndex TStructureModel::Child(const QModelIndex& parent, const std::string& name) {
  TNode* node = NodeOf(parent);
  if (!node) return {};
  for (;;) {
    for (const auto& c : node->Children)
      if (c->Row.Name == name) return createIndex(c->Index, 0, c.get());
    if (!canFetchMore(parent)) return {};
    fetchMore(parent);
  }
}

QModelIndex TStructureModel::index(int row, int column, const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  if (!node || row < 0 || row >= int(node->Children.size()) || column < 0 || column >= cColumns) return {};
  return createIndex(row, column, node->Children[std::size_t(row)].get());
}

QModelIndex TStructureModel::parent(const QModelIndex& child) const {
  const TNode* node = NodeOf(child);
  if (!child.isValid() || !node->Parent || node->Parent == root_.get()) return {};
  return createIndex(node->Parent->Index, 0, node->Parent);
}

int TStructureModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  const TNode* node = NodeOf(parent);
  return node ? int(node->Children.size()) : 0;
}

int TStructureModel::columnCount(const QModelIndex&) const { return cColumns; }

bool TStructureModel::hasChildren(const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  return node && (!node->Children.empty() || node->Row.HasRows());
}

bool TStructureModel::canFetchMore(const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  return node && parent.isValid() && node->MoreToFetch();
}

void TStructureModel::fetchMore(const QModelIndex& parent) {
  TNode* node = NodeOf(parent);
  if (!node || !node->MoreToFetch()) return;
  if (node->IsList()) {
    // A list read in part reads its next items first.
    if (node->Items + kBatch > ItemCount(node->Row) && MoreItems(node->Row)) {
      ReadMoreItems(node->Row, std::int64_t(node->Items + kBatch - ItemCount(node->Row)));
      if (node->Row.Field && !node->Row.Field->Error.empty() && OnReadError) OnReadError(node->Row.Field->Error);
    }
    const std::size_t to = std::min(ItemCount(node->Row), node->Items + kBatch);
    if (to <= node->Items) return;
    beginInsertRows(parent, int(node->Children.size()), int(node->Children.size() + (to - node->Items)) - 1);
    for (; node->Items < to; ++node->Items) node->Adopt(ItemRow(node->Row, node->Items));
    endInsertRows();
    return;
  }
  std::vector<TStructureRow> rows = RowsBelow(node->Row);
  node->Fetched = true;
  if (rows.empty()) return;
  beginInsertRows(parent, 0, int(rows.size()) - 1);
  for (TStructureRow& r : rows) node->Adopt(std::move(r));
  endInsertRows();
}

QVariant TStructureModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TStructureRow& row = NodeOf(index)->Row;
  if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) {
    switch (index.column()) {
      case cName: return QString::fromStdString(row.Name);
      case cType: return QString::fromStdString(row.Type);
      case cOffset: {
        if (row.Offset < 0) return QString();
        char text[24];
        std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(row.Offset));
        return QString::fromLatin1(text);
      }
      case cSize: return row.Offset < 0 ? QString() : QString::number(row.Size);
      case cValue: return QString::fromStdString(row.Value);
      default: return {};
    }
  }
  if (role == Qt::TextAlignmentRole && (index.column() == cOffset || index.column() == cSize))
    return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TStructureModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const names[cColumns] = {"Name", "Type", "Offset", "Size", "Value"};
  return section >= 0 && section < cColumns ? QString::fromLatin1(names[section]) : QVariant();
}

Qt::ItemFlags TStructureModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == cValue && NodeOf(index)->Row.Editable()) f |= Qt::ItemIsEditable;
  return f;
}

bool TStructureModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || index.column() != cValue || !OnTyped) return false;
  return OnTyped(NodeOf(index)->Row, value.toString());
}

}  // namespace app
