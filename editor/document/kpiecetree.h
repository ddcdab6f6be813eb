// The pieces of the data as a B+ tree: leaves hold pieces in order, inner nodes the bytes and the
// pieces under each child. Finding a position and changing the pieces there cost the depth of the
// tree, not the number of pieces. Nodes are counted references shared between a table and its
// snapshots; a change copies a node it must alter while another version still holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "editor/document/kbytestore.h"

namespace dhe {

struct TKPiece {
  std::shared_ptr<const TKByteStore> Store;
  std::int64_t Offset = 0;  // of the first byte in the store
  std::int64_t Length = 0;
  const std::uint8_t* Bytes() const { return Store->Bytes() + Offset; }
};

namespace piecetree {

// Entries a node holds at most, and at least unless it is the root.
inline constexpr int kFanout = 32;
inline constexpr int kMinFill = kFanout / 2;
// Far beyond any tree that fits in memory: every node below the root has 16 children or more.
inline constexpr int kMaxHeight = 24;

struct Node {
  std::uint32_t Refs = 1;  // the NodeRefs pointing here; one table and its snapshots share a thread
  int Count = 0;  // entries in use, the rest are empty
  bool Leaf = false;
};

// Frees a node whose last reference went.
void Destroy(Node* node) noexcept;

// One counted reference to a node.
class NodeRef {
 public:
  NodeRef() = default;
  explicit NodeRef(Node* adopted) noexcept : node_(adopted) {}
  NodeRef(const NodeRef& other) noexcept : node_(other.node_) {
    if (node_) ++node_->Refs;
  }
  NodeRef(NodeRef&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  NodeRef& operator=(NodeRef other) noexcept {
    std::swap(node_, other.node_);
    return *this;
  }
  ~NodeRef() {
    if (node_ && --node_->Refs == 0) Destroy(node_);
  }
  Node* Get() const { return node_; }
  explicit operator bool() const { return node_ != nullptr; }

 private:
  Node* node_ = nullptr;
};

struct ChildEntry {
  NodeRef Child;
  std::int64_t Length = 0;  // bytes under the child
  std::int64_t Count = 0;   // pieces under the child
};

template <class Entry>
struct NodeOf : Node {
  Entry Entries[kFanout];
};
using Leaf = NodeOf<TKPiece>;
using Inner = NodeOf<ChildEntry>;

inline const Leaf& AsLeaf(const Node* n) { return *static_cast<const Leaf*>(n); }
inline const Inner& AsInner(const Node* n) { return *static_cast<const Inner*>(n); }

}  // namespace piecetree

// One version of the pieces. Copying it shares the nodes and costs nothing more.
struct TKPieceTree {
  piecetree::NodeRef Root;  // none when there are no pieces
  int Height = 0;           // levels, the leaves included
  std::int64_t Size = 0;
  std::size_t Count = 0;

  // A tree of these pieces in order (empty ones left out), every node filled alike; throws
  // EKOutOfMemory.
  static TKPieceTree Build(std::vector<TKPiece> pieces);
};

// Walks the pieces from one that holds a given position, forward or backward.
class TKPieceCursor {
 public:
  // At the piece holding pos, 0 <= pos < tree.Size.
  TKPieceCursor(const TKPieceTree& tree, std::int64_t pos);
  const TKPiece& Piece() const { return leaf_->Entries[index_]; }
  std::int64_t Start() const { return start_; }  // of the piece in the data
  // Moves to the next or the previous piece; false (and stays) at either end.
  bool Next();
  bool Prev();

 private:
  struct Step {
    const piecetree::Inner* Node;
    int Index;
  };
  void Down(const piecetree::Node* node, bool first);
  Step path_[piecetree::kMaxHeight];
  int depth_ = 0;  // steps on the path, the leaf's parent last
  const piecetree::Leaf* leaf_ = nullptr;
  int index_ = 0;
  std::int64_t start_ = 0;
};

// Changes a tree with memory set aside beforehand, so that a change itself cannot fail: nodes for
// copies of shared nodes and for splits, and room to rearrange entries in.
class TKPieceTreeSplicer {
 public:
  TKPieceTreeSplicer() = default;
  // What is set aside belongs to one table: a copy starts with nothing.
  TKPieceTreeSplicer(const TKPieceTreeSplicer&) noexcept {}
  TKPieceTreeSplicer& operator=(const TKPieceTreeSplicer&) noexcept { return *this; }
  TKPieceTreeSplicer(TKPieceTreeSplicer&&) noexcept = default;
  TKPieceTreeSplicer& operator=(TKPieceTreeSplicer&&) noexcept = default;

  // Sets aside what a splice of up to pieces new pieces into tree can need; throws EKOutOfMemory
  // and changes nothing the tree shows when memory runs out.
  void Reserve(const TKPieceTree& tree, std::size_t pieces);
  // Room for up to the reserved number of pieces to be put together before a splice.
  std::vector<TKPiece>& Staging() { return staging_; }
  // Puts the pieces of Staging() in place of those between from and to, both piece boundaries
  // (from == to only in an empty tree), and empties Staging().
  void Splice(TKPieceTree& tree, std::int64_t from, std::int64_t to) noexcept;

 private:
  struct BlockFree {
    void operator()(void* p) const noexcept;
  };
  using Block = std::unique_ptr<void, BlockFree>;

  piecetree::NodeRef NewNode(bool leaf) noexcept;
  piecetree::Node* Own(piecetree::NodeRef& ref) noexcept;
  bool SpliceInLeaf(TKPieceTree& tree, std::int64_t from, std::int64_t to) noexcept;
  void EraseTop(TKPieceTree& tree, std::int64_t from, std::int64_t to) noexcept;
  void Erase(piecetree::Node* node, std::int64_t from, std::int64_t to) noexcept;
  void Repair(piecetree::ChildEntry* entries, int& count, int lo, int hi) noexcept;
  bool Join(piecetree::ChildEntry& left, piecetree::ChildEntry& right) noexcept;
  void InsertTop(TKPieceTree& tree, std::int64_t at) noexcept;
  void Insert(piecetree::Node* node, std::int64_t at) noexcept;
  template <class Entry>
  void Distribute(piecetree::NodeOf<Entry>& first, std::vector<Entry>& entries) noexcept;

  std::vector<Block> pool_;                         // nodes not yet built
  std::vector<TKPiece> staging_;                    // the new pieces
  std::vector<TKPiece> pieces_;                     // one leaf's pieces with the new ones
  std::vector<piecetree::ChildEntry> children_;     // one inner node's children with new ones
  std::vector<piecetree::NodeRef> extras_;          // nodes split off, to go after their first
};

inline bool TKPieceCursor::Next() {
  if (index_ + 1 < leaf_->Count) {
    start_ += leaf_->Entries[index_++].Length;
    return true;
  }
  int d = depth_;
  while (d > 0 && path_[d - 1].Index + 1 >= path_[d - 1].Node->Count) --d;
  if (d == 0) return false;
  start_ += leaf_->Entries[index_].Length;
  const int at = ++path_[d - 1].Index;
  depth_ = d;
  Down(path_[d - 1].Node->Entries[at].Child.Get(), true);
  return true;
}

inline bool TKPieceCursor::Prev() {
  if (index_ > 0) {
    start_ -= leaf_->Entries[--index_].Length;
    return true;
  }
  int d = depth_;
  while (d > 0 && path_[d - 1].Index == 0) --d;
  if (d == 0) return false;
  const int at = --path_[d - 1].Index;
  depth_ = d;
  Down(path_[d - 1].Node->Entries[at].Child.Get(), false);
  start_ -= leaf_->Entries[index_].Length;
  return true;
}

inline void TKPieceCursor::Down(const piecetree::Node* node, bool first) {
  while (!node->Leaf) {
    const piecetree::Inner& inner = piecetree::AsInner(node);
    const int at = first ? 0 : inner.Count - 1;
    path_[depth_++] = {&inner, at};
    node = inner.Entries[at].Child.Get();
  }
  leaf_ = &piecetree::AsLeaf(node);
  index_ = first ? 0 : leaf_->Count - 1;
}

}  // namespace dhe
