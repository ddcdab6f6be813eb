#include "editor/document/kpiecetree.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <type_traits>

#include "platform/system/kallocation.h"

namespace dhe {

using piecetree::ChildEntry;
using piecetree::Inner;
using piecetree::kFanout;
using piecetree::kMinFill;
using piecetree::Leaf;
using piecetree::Node;
using piecetree::NodeOf;
using piecetree::NodeRef;

namespace {

// Leaves and inner nodes come from blocks of one size, so that a block set aside serves either.
constexpr std::size_t kNodeBytes = std::max(sizeof(Leaf), sizeof(Inner));

Leaf& LeafOf(Node* n) { return *static_cast<Leaf*>(n); }
Inner& InnerOf(Node* n) { return *static_cast<Inner*>(n); }

std::int64_t LengthOf(const TKPiece& p) { return p.Length; }
std::int64_t LengthOf(const ChildEntry& e) { return e.Length; }
std::int64_t CountOf(const TKPiece&) { return 1; }
std::int64_t CountOf(const ChildEntry& e) { return e.Count; }

// The entry a parent keeps for a node: its bytes and pieces.
template <class Entry>
void Summarize(const NodeOf<Entry>& n, std::int64_t& length, std::int64_t& count) {
  length = count = 0;
  for (int i = 0; i < n.Count; ++i) {
    length += LengthOf(n.Entries[i]);
    count += CountOf(n.Entries[i]);
  }
}

void Refresh(ChildEntry& e) {
  Node* n = e.Child.Get();
  if (n->Leaf)
    Summarize(LeafOf(n), e.Length, e.Count);
  else
    Summarize(InnerOf(n), e.Length, e.Count);
}

ChildEntry EntryFor(NodeRef node) {
  ChildEntry e{std::move(node), 0, 0};
  Refresh(e);
  return e;
}

// Removes entries i..j-1 of count, leaving the freed slots empty so that they hold nothing alive.
template <class Entry>
void RemoveRange(Entry* entries, int& count, int i, int j) {
  if (i >= j) return;
  std::move(entries + j, entries + count, entries + i);
  const int left = count - (j - i);
  for (int k = left; k < count; ++k) entries[k] = Entry{};
  count = left;
}

template <class Entry>
void RemoveEntries(NodeOf<Entry>& n, int i, int j) {
  RemoveRange(n.Entries, n.Count, i, j);
}

// Puts the entries of r after those of l when they fit, and returns true; otherwise shares them
// evenly between the two.
template <class Entry>
bool Even(NodeOf<Entry>& l, NodeOf<Entry>& r) {
  const int total = l.Count + r.Count;
  if (total <= kFanout) {
    std::move(r.Entries, r.Entries + r.Count, l.Entries + l.Count);
    l.Count = total;
    RemoveEntries(r, 0, r.Count);
    return true;
  }
  const int keep = total / 2;
  if (l.Count > keep) {
    const int moved = l.Count - keep;
    std::move_backward(r.Entries, r.Entries + r.Count, r.Entries + r.Count + moved);
    std::move(l.Entries + keep, l.Entries + l.Count, r.Entries);
    r.Count += moved;
    RemoveEntries(l, keep, l.Count);
  } else {
    const int moved = keep - l.Count;
    std::move(r.Entries, r.Entries + moved, l.Entries + l.Count);
    l.Count = keep;
    RemoveEntries(r, 0, moved);
  }
  return false;
}

// The index of the entry that starts at pos, a boundary between entries (Count at the end).
template <class Entry>
int EntryStartingAt(const NodeOf<Entry>& n, std::int64_t pos) {
  int i = 0;
  for (std::int64_t s = 0; s < pos; ++i) s += LengthOf(n.Entries[i]);
  return i;
}

// The child holding byte pos; pos becomes relative to it.
int ChildHolding(const Inner& n, std::int64_t& pos) {
  int i = 0;
  while (i + 1 < n.Count && pos >= n.Entries[i].Length) pos -= n.Entries[i++].Length;
  return i;
}

// Builds an empty node in a block of kNodeBytes, which it then owns (Destroy gives it back).
NodeRef Construct(void* block, bool leaf) noexcept {
  Node* n = leaf ? static_cast<Node*>(new (block) Leaf()) : static_cast<Node*>(new (block) Inner());
  n->Leaf = leaf;
  return NodeRef(n);
}

NodeRef Allocate(bool leaf) {
  CheckAllocation(kNodeBytes);
  return Construct(::operator new(kNodeBytes), leaf);
}

}  // namespace

void piecetree::Destroy(Node* node) noexcept {
  if (node->Leaf)
    LeafOf(node).~Leaf();
  else
    InnerOf(node).~Inner();
  ::operator delete(node);
}

// ---- Building ----

TKPieceTree TKPieceTree::Build(std::vector<TKPiece> pieces) {
  pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const TKPiece& p) { return p.Length <= 0; }),
               pieces.end());
  TKPieceTree tree;
  if (pieces.empty()) return tree;
  // Level by level from the leaves up, each level's entries spread evenly over as few nodes as
  // hold them, so that every node but the root is at least half full.
  const auto spread = [](std::size_t n) { return (n + kFanout - 1) / kFanout; };
  std::vector<ChildEntry> level;
  CheckAllocation(spread(pieces.size()) * sizeof(ChildEntry));
  level.reserve(spread(pieces.size()));
  const std::size_t leaves = spread(pieces.size());
  for (std::size_t q = 0; q < leaves; ++q) {
    NodeRef node = Allocate(true);
    Leaf& leaf = LeafOf(node.Get());
    const std::size_t from = q * pieces.size() / leaves, to = (q + 1) * pieces.size() / leaves;
    for (std::size_t i = from; i < to; ++i) leaf.Entries[leaf.Count++] = std::move(pieces[i]);
    level.push_back(EntryFor(std::move(node)));
  }
  tree.Height = 1;
  while (level.size() > 1) {
    const std::size_t parents = spread(level.size());
    std::vector<ChildEntry> above;
    CheckAllocation(parents * sizeof(ChildEntry));
    above.reserve(parents);
    for (std::size_t q = 0; q < parents; ++q) {
      NodeRef node = Allocate(false);
      Inner& inner = InnerOf(node.Get());
      const std::size_t from = q * level.size() / parents, to = (q + 1) * level.size() / parents;
      for (std::size_t i = from; i < to; ++i) inner.Entries[inner.Count++] = std::move(level[i]);
      above.push_back(EntryFor(std::move(node)));
    }
    level.swap(above);
    ++tree.Height;
  }
  tree.Size = level.front().Length;
  tree.Count = std::size_t(level.front().Count);
  tree.Root = std::move(level.front().Child);
  return tree;
}

// ---- Reading ----

TKPieceCursor::TKPieceCursor(const TKPieceTree& tree, std::int64_t pos) {
  const Node* n = tree.Root.Get();
  while (!n->Leaf) {
    const Inner& inner = piecetree::AsInner(n);
    std::int64_t rel = pos;
    const int i = ChildHolding(inner, rel);
    start_ += pos - rel;
    pos = rel;
    path_[depth_++] = {&inner, i};
    n = inner.Entries[i].Child.Get();
  }
  leaf_ = &piecetree::AsLeaf(n);
  while (index_ + 1 < leaf_->Count && pos >= leaf_->Entries[index_].Length) {
    pos -= leaf_->Entries[index_].Length;
    start_ += leaf_->Entries[index_++].Length;
  }
}

// ---- Setting memory aside ----

void TKPieceTreeSplicer::BlockFree::operator()(void* p) const noexcept { ::operator delete(p); }

void TKPieceTreeSplicer::Reserve(const TKPieceTree& tree, std::size_t pieces) {
  // A splice copies the shared nodes on the paths to both its ends, and mending a node left less
  // than half full copies neighbours on the levels below it; the new pieces fill new nodes and
  // split others up to a new root.
  std::size_t levels = 1;
  for (std::size_t x = pieces; x > 0; x /= kFanout) ++levels;
  const std::size_t height = std::size_t(tree.Height) + 1;
  const std::size_t split = pieces / (kFanout - 1) + 2 * (height + levels) + 4;
  const std::size_t nodes = 4 * height * height + 4 * height + split;
  // Room left from a large change goes when a small one comes.
  const auto room = [](auto& v, std::size_t n) {
    if (v.capacity() > 8 * n + 4096) std::remove_reference_t<decltype(v)>().swap(v);
    if (v.capacity() >= n) return;
    CheckAllocation(n * sizeof(v[0]));
    v.reserve(n);
  };
  if (pool_.size() > 2 * nodes + 64) pool_.resize(nodes);
  room(pool_, nodes);
  room(staging_, pieces + 2);
  room(pieces_, kFanout + pieces + 2);
  room(children_, kFanout + split);
  room(extras_, split);
  while (pool_.size() < nodes) {
    CheckAllocation(kNodeBytes);
    pool_.push_back(Block(::operator new(kNodeBytes)));
  }
}

NodeRef TKPieceTreeSplicer::NewNode(bool leaf) noexcept {
  void* block;
  if (!pool_.empty()) {
    block = pool_.back().release();
    pool_.pop_back();
  } else {
    // A change nobody reserved for still gets its node; the hook hears of it, so that tests see
    // where a Reserve fell short.
    (void)AllocationAllowed(kNodeBytes);
    block = ::operator new(kNodeBytes);
  }
  return Construct(block, leaf);
}

// Makes ref the only reference to its node, copying the node while another version holds it.
Node* TKPieceTreeSplicer::Own(NodeRef& ref) noexcept {
  Node* n = ref.Get();
  if (n->Refs == 1) return n;
  NodeRef copy = NewNode(n->Leaf);
  Node* c = copy.Get();
  if (n->Leaf)
    std::copy(LeafOf(n).Entries, LeafOf(n).Entries + n->Count, LeafOf(c).Entries);
  else
    std::copy(InnerOf(n).Entries, InnerOf(n).Entries + n->Count, InnerOf(c).Entries);
  c->Count = n->Count;
  ref = std::move(copy);
  return c;
}

// ---- Splicing ----

void TKPieceTreeSplicer::Splice(TKPieceTree& tree, std::int64_t from, std::int64_t to) noexcept {
  if (!tree.Root || !SpliceInLeaf(tree, from, to)) {
    if (from < to) EraseTop(tree, from, to);
    if (!staging_.empty()) InsertTop(tree, from);
    std::int64_t size = 0, count = 0;
    if (tree.Root) {
      ChildEntry top{tree.Root, 0, 0};
      Refresh(top);
      size = top.Length;
      count = top.Count;
    }
    tree.Size = size;
    tree.Count = std::size_t(count);
  }
  staging_.clear();
}

// The common change, typing or deleting within one leaf that stays between half full and full:
// the leaf changes in place and its ancestors only count anew.
bool TKPieceTreeSplicer::SpliceInLeaf(TKPieceTree& tree, std::int64_t from, std::int64_t to) noexcept {
  int path[piecetree::kMaxHeight];
  int depth = 0;
  const Node* n = tree.Root.Get();
  std::int64_t a = from, b = to;  // within n
  while (!n->Leaf) {
    const Inner& inner = piecetree::AsInner(n);
    const std::int64_t before = a;
    const int i = ChildHolding(inner, a);
    b -= before - a;
    if (b > inner.Entries[i].Length) return false;
    path[depth++] = i;
    n = inner.Entries[i].Child.Get();
  }
  const Leaf& leaf = piecetree::AsLeaf(n);
  const int i = EntryStartingAt(leaf, a), j = EntryStartingAt(leaf, b);
  const int k = int(staging_.size());
  const int count = leaf.Count - (j - i) + k;
  if (count > kFanout || (count < kMinFill && depth > 0) || count == 0) return false;

  std::int64_t added = 0;
  for (const TKPiece& p : staging_) added += p.Length;
  const std::int64_t dLength = added - (to - from), dCount = k - (j - i);
  Node* m = Own(tree.Root);
  for (int d = 0; d < depth; ++d) {
    ChildEntry& e = InnerOf(m).Entries[path[d]];
    e.Length += dLength;
    e.Count += dCount;
    m = Own(e.Child);
  }
  Leaf& l = LeafOf(m);
  if (k < j - i) {
    RemoveEntries(l, i + k, j);
  } else if (k > j - i) {
    std::move_backward(l.Entries + j, l.Entries + l.Count, l.Entries + l.Count + (k - (j - i)));
    l.Count += k - (j - i);
  }
  std::move(staging_.begin(), staging_.end(), l.Entries + i);
  tree.Size += dLength;
  tree.Count = std::size_t(std::int64_t(tree.Count) + dCount);
  return true;
}

void TKPieceTreeSplicer::EraseTop(TKPieceTree& tree, std::int64_t from, std::int64_t to) noexcept {
  if (from == 0 && to == tree.Size) {
    tree.Root = NodeRef();
    tree.Height = 0;
    return;
  }
  Node* root = Own(tree.Root);
  Erase(root, from, to);
  // A root left with one child gives way to it.
  while (!root->Leaf && root->Count == 1) {
    // Copied, not moved: the root may be shared with a snapshot.
    NodeRef child = piecetree::AsInner(root).Entries[0].Child;
    tree.Root = std::move(child);
    root = tree.Root.Get();
    --tree.Height;
  }
  if (root->Count == 0) {
    tree.Root = NodeRef();
    tree.Height = 0;
  }
}

// Removes the pieces between from and to, both boundaries of pieces within the node. The node's
// children stay at least half full unless it is left with one; the node itself may fall short,
// for its parent to mend.
void TKPieceTreeSplicer::Erase(Node* node, std::int64_t from, std::int64_t to) noexcept {
  if (node->Leaf) {
    Leaf& l = LeafOf(node);
    RemoveEntries(l, EntryStartingAt(l, from), EntryStartingAt(l, to));
    return;
  }
  Inner& n = InnerOf(node);
  int i = 0;
  std::int64_t si = 0;
  while (si + n.Entries[i].Length <= from) si += n.Entries[i++].Length;
  int j = i;
  std::int64_t sj = si;
  while (sj + n.Entries[j].Length < to) sj += n.Entries[j++].Length;
  // Children wholly inside go at once, with whatever they hold; the ones at either end lose part.
  int gone = i, kept = j + 1;
  if (from > si) {
    gone = i + 1;
    Erase(Own(n.Entries[i].Child), from - si, std::min(to, si + n.Entries[i].Length) - si);
    Refresh(n.Entries[i]);
  }
  if (to < sj + n.Entries[j].Length && (j > i || from == si)) {
    kept = j;
    Erase(Own(n.Entries[j].Child), std::max(from, sj) - sj, to - sj);
    Refresh(n.Entries[j]);
  }
  RemoveEntries(n, gone, std::max(gone, kept));
  Repair(n.Entries, n.Count, gone - 1, gone);
}

// Mends entries lo..hi of a run of children, which may hold fewer entries than half: each joins
// a neighbour, or shares entries with it when the two would not fit in one node.
void TKPieceTreeSplicer::Repair(ChildEntry* entries, int& count, int lo, int hi) noexcept {
  for (int k = std::max(lo, 0); k <= hi && k < count && count > 1;) {
    if (entries[k].Child.Get()->Count >= kMinFill) {
      ++k;
      continue;
    }
    const int left = k + 1 < count ? k : k - 1;
    if (Join(entries[left], entries[left + 1])) {
      RemoveRange(entries, count, left + 1, left + 2);
      --hi;
      k = left;
    } else {
      k = left + 2;
    }
  }
}

// Puts the nodes of two neighbouring entries into the first when they fit, and returns true (the
// second is left empty); otherwise shares their entries evenly. Their children meet at the seam
// first and are mended there: a node of one entry may carry a short child.
bool TKPieceTreeSplicer::Join(ChildEntry& left, ChildEntry& right) noexcept {
  Node* a = Own(left.Child);
  Node* b = Own(right.Child);
  bool joined;
  if (a->Leaf) {
    joined = Even(LeafOf(a), LeafOf(b));
  } else {
    Inner& l = InnerOf(a);
    Inner& r = InnerOf(b);
    ChildEntry run[2 * kFanout];
    int count = 0;
    for (int k = 0; k < l.Count; ++k) run[count++] = std::move(l.Entries[k]);
    for (int k = 0; k < r.Count; ++k) run[count++] = std::move(r.Entries[k]);
    const int seam = l.Count;
    l.Count = r.Count = 0;
    Repair(run, count, seam - 1, seam);
    joined = count <= kFanout;
    const int keep = joined ? count : count / 2;
    std::move(run, run + keep, l.Entries);
    l.Count = keep;
    std::move(run + keep, run + count, r.Entries);
    r.Count = count - keep;
  }
  Refresh(left);
  Refresh(right);
  return joined;
}

void TKPieceTreeSplicer::InsertTop(TKPieceTree& tree, std::int64_t at) noexcept {
  if (!tree.Root) {
    tree.Root = NewNode(true);
    tree.Height = 1;
  }
  Insert(Own(tree.Root), at);
  // The root split: a new level above it, again and again while that one splits too.
  while (!extras_.empty()) {
    children_.clear();
    children_.push_back(EntryFor(std::move(tree.Root)));
    for (NodeRef& extra : extras_) children_.push_back(EntryFor(std::move(extra)));
    extras_.clear();
    NodeRef top = NewNode(false);
    Distribute(InnerOf(top.Get()), children_);
    tree.Root = std::move(top);
    ++tree.Height;
  }
}

// Puts the staged pieces in at at, a boundary of pieces within the node. Nodes the entries no
// longer fit in are left in extras_, in order, to go right after the node in its parent.
void TKPieceTreeSplicer::Insert(Node* node, std::int64_t at) noexcept {
  if (node->Leaf) {
    Leaf& l = LeafOf(node);
    const int i = EntryStartingAt(l, at), k = int(staging_.size());
    if (l.Count + k <= kFanout) {
      std::move_backward(l.Entries + i, l.Entries + l.Count, l.Entries + l.Count + k);
      std::move(staging_.begin(), staging_.end(), l.Entries + i);
      l.Count += k;
      return;
    }
    pieces_.clear();
    std::move(l.Entries, l.Entries + i, std::back_inserter(pieces_));
    std::move(staging_.begin(), staging_.end(), std::back_inserter(pieces_));
    std::move(l.Entries + i, l.Entries + l.Count, std::back_inserter(pieces_));
    Distribute(l, pieces_);
    return;
  }
  Inner& n = InnerOf(node);
  // At a boundary between two children the pieces go to the end of the first.
  int i = 0;
  while (i + 1 < n.Count && at > n.Entries[i].Length) at -= n.Entries[i++].Length;
  Insert(Own(n.Entries[i].Child), at);
  Refresh(n.Entries[i]);
  const int e = int(extras_.size());
  if (e == 0) return;
  if (n.Count + e <= kFanout) {
    std::move_backward(n.Entries + i + 1, n.Entries + n.Count, n.Entries + n.Count + e);
    for (int q = 0; q < e; ++q) n.Entries[i + 1 + q] = EntryFor(std::move(extras_[std::size_t(q)]));
    n.Count += e;
    extras_.clear();
    return;
  }
  children_.clear();
  std::move(n.Entries, n.Entries + i + 1, std::back_inserter(children_));
  for (NodeRef& extra : extras_) children_.push_back(EntryFor(std::move(extra)));
  extras_.clear();
  std::move(n.Entries + i + 1, n.Entries + n.Count, std::back_inserter(children_));
  Distribute(n, children_);
}

// Spreads entries evenly over first and as few new nodes after it as hold them (each then at
// least half full); the new ones go to extras_.
template <class Entry>
void TKPieceTreeSplicer::Distribute(NodeOf<Entry>& first, std::vector<Entry>& entries) noexcept {
  const std::size_t total = entries.size(), nodes = (total + kFanout - 1) / kFanout;
  for (std::size_t q = 0; q < nodes; ++q) {
    NodeRef made;
    NodeOf<Entry>* n = &first;
    if (q > 0) {
      made = NewNode(first.Leaf);
      n = static_cast<NodeOf<Entry>*>(made.Get());
    }
    const std::size_t from = q * total / nodes, to = (q + 1) * total / nodes;
    std::move(entries.begin() + std::ptrdiff_t(from), entries.begin() + std::ptrdiff_t(to), n->Entries);
    for (int k = int(to - from); k < n->Count; ++k) n->Entries[k] = Entry{};
    n->Count = int(to - from);
    if (made) extras_.push_back(std::move(made));
  }
  entries.clear();
}

}  // namespace dhe
