#include "perception/sexpreader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// What a byte means to the reader. Bytes below 0x20 other than white space,
// and DEL, never occur in a message; their presence means the text is
// garbled (a framing error, binary data), not a perception.
enum CharClass : unsigned char { kAtom, kSpace, kOpen, kClose, kStray };

constexpr std::array<CharClass, 256> MakeClasses() {
  std::array<CharClass, 256> classes{};
  for (int c = 0; c < 0x20; ++c) classes[c] = kStray;
  classes[0x7f] = kStray;
  classes[' '] = classes['\t'] = classes['\n'] = classes['\r'] = kSpace;
  classes['('] = kOpen;
  classes[')'] = kClose;
  return classes;
}

constexpr std::array<CharClass, 256> kClasses = MakeClasses();

CharClass ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

}  // namespace

bool ReadNumber(std::string_view atom, float& value) {
  // from_chars also accepts "inf" and "nan"; the server writes neither, and a
  // NaN stored as a joint angle or gyro rate would poison everything after.
  if (atom.empty()) return false;
  const char* end = atom.data() + atom.size();
  float v;
  auto [ptr, ec] = std::from_chars(atom.data(), end, v);
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ReadNumber(std::string_view atom, int& value) {
  if (atom.empty()) return false;
  const char* end = atom.data() + atom.size();
  int v;
  auto [ptr, ec] = std::from_chars(atom.data(), end, v);
  if (ec != std::errc() || ptr != end) return false;
  value = v;
  return true;
}

Predicate::Iterator& Predicate::Iterator::operator++() {
  if (cur != kNoNode) cur = nodes[cur].next;
  return *this;
}

bool Predicate::Iterator::IsList() const { return cur != kNoNode && nodes[cur].isList; }

Predicate::Predicate(const SexpNode* n, std::uint32_t list) : nodes(n), params(n[list].child) {
  if (params != kNoNode && !nodes[params].isList) {
    name = nodes[params].atom;
    params = nodes[params].next;
  }
}

Predicate::Iterator Predicate::begin() const { return Iterator(nodes, params, params); }

Predicate::Iterator Predicate::end() const { return Iterator(nodes, params, kNoNode); }

bool Predicate::DescentList(Iterator& it) const {
  if (!it.IsList()) return false;
  std::uint32_t child = nodes[it.cur].child;
  it = Iterator(nodes, child, child);
  return true;
}

bool Predicate::FindParameter(Iterator& it, std::string_view key) const {
  for (std::uint32_t i = it.first; i != kNoNode; i = nodes[i].next) {
    if (!nodes[i].isList) continue;
    std::uint32_t head = nodes[i].child;
    if (head == kNoNode || nodes[head].isList || nodes[head].atom != key) continue;
    it = Iterator(nodes, head, nodes[head].next);
    return true;
  }
  return false;
}

bool Predicate::GetValue(const Iterator& it, std::string_view& value) const {
  if (it.cur == kNoNode || nodes[it.cur].isList) return false;
  value = nodes[it.cur].atom;
  return true;
}

bool Predicate::GetValue(const Iterator& it, float& value) const {
  std::string_view text;
  return GetValue(it, text) && ReadNumber(text, value);
}

bool Predicate::GetValue(const Iterator& it, int& value) const {
  std::string_view text;
  return GetValue(it, text) && ReadNumber(text, value);
}

void SexpReader::Reserve(std::size_t bytes, std::size_t depth) {
  if (storage.size() < bytes) storage.resize(bytes);
  parents.reserve(depth);
}

bool SexpReader::Read(std::string_view text) {
  const char* s = text.data();
  const std::size_t n = text.size();
  count = 0;
  parents.clear();
  // Indices are 32 bits wide; one node per byte at most.
  if (n >= kNoNode) return false;
  if (storage.size() < n) storage.resize(std::max(n, 2 * storage.size()));
  SexpNode* nodes = storage.data();

  // The list being filled (kNoNode at the top level) and its last element.
  std::uint32_t parent = kNoNode;
  std::uint32_t last = kNoNode;
  std::uint32_t used = 0;
  auto append = [&](std::string_view atom, bool isList) {
    nodes[used] = SexpNode{atom, kNoNode, kNoNode, isList};
    if (last != kNoNode) {
      nodes[last].next = used;
    } else if (parent != kNoNode) {
      nodes[parent].child = used;
    }
    last = used;
    return used++;
  };

  for (std::size_t i = 0; i < n;) {
    switch (ClassOf(s[i])) {
      case kSpace:
        ++i;
        break;
      case kOpen:
        parents.push_back(parent);
        parent = append({}, true);
        last = kNoNode;
        ++i;
        break;
      case kClose:
        if (parents.empty()) return false;
        last = parent;
        parent = parents.back();
        parents.pop_back();
        ++i;
        break;
      case kAtom: {
        if (parent == kNoNode) return false;
        std::size_t start = i;
        while (++i < n && ClassOf(s[i]) == kAtom) {
        }
        append(std::string_view(s + start, i - start), false);
        break;
      }
      case kStray:
        return false;
    }
  }
  if (!parents.empty() || used == 0) return false;
  count = used;
  return true;
}
