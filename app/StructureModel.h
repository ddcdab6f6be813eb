// The rows of a parse as a Qt item model: each row's rows fetched when it is expanded, a long
// list's items a thousand at a time.
#pragma once

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

#include "app/core/structurerows.h"

namespace app {

class TStructureModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum TColumn { cName, cType, cOffset, cSize, cValue, cColumns };

  explicit TStructureModel(QObject* parent = nullptr);
  ~TStructureModel() override;

  // The rows of a new parse; none for a null root.
  void SetRoot(const std::shared_ptr<dhe::ksy::TKsyObject>& root);
  const TStructureRow* RowAt(const QModelIndex& index) const;
  // The child of parent named name, fetching parent's rows first.
  QModelIndex Child(const QModelIndex& parent, const std::string& name);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The data stopped the reading of a list's further items: the reason.
  std::function<void(const std::string& reason)> OnReadError;
  // A value typed into a number's cell; false leaves the cell as it was.
  std::function<bool(const TStructureRow& row, const QString& text)> OnTyped;

 private:
  struct TNode;
  TNode* NodeOf(const QModelIndex& index) const;
  std::unique_ptr<TNode> root_;
};

}  // namespace app
