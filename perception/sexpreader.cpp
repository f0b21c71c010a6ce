#include "perception/sexpreader.h"

#include <charconv>
#include <cmath>

namespace {

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes the server never puts in a message; their presence means the text
// is garbled (a framing error, binary data), not a perception.
bool IsStray(unsigned char c) { return (c < 0x20 && !IsSpace(c)) || c == 0x7f; }

bool EndsAtom(unsigned char c) { return c == '(' || c == ')' || IsSpace(c) || IsStray(c); }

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

void SexpReader::Reserve(std::size_t nodeCount, std::size_t depth) {
  nodes.reserve(nodeCount);
  open.reserve(depth);
}

bool SexpReader::Read(std::string_view text) {
  nodes.clear();
  open.clear();
  open.push_back({kNoNode, kNoNode});

  // Appends a node to the innermost open list and returns its index.
  auto append = [this](std::string_view atom, bool isList) {
    auto index = static_cast<std::uint32_t>(nodes.size());
    nodes.push_back({atom, kNoNode, kNoNode, isList});
    OpenList& top = open.back();
    if (top.last != kNoNode) {
      nodes[top.last].next = index;
    } else if (top.list != kNoNode) {
      nodes[top.list].child = index;
    }
    top.last = index;
    return index;
  };

  const char* s = text.data();
  const std::size_t n = text.size();
  // The tree indexes nodes with 32 bits; one node per byte at most.
  if (n >= kNoNode) return false;
  std::size_t i = 0;
  bool ok = true;
  while (i < n && ok) {
    auto c = static_cast<unsigned char>(s[i]);
    if (IsSpace(c)) {
      ++i;
    } else if (c == '(') {
      std::uint32_t list = append({}, true);
      open.push_back({list, kNoNode});
      ++i;
    } else if (c == ')') {
      ok = open.size() > 1;
      open.pop_back();
      ++i;
    } else if (IsStray(c) || open.size() == 1) {
      ok = false;
    } else {
      std::size_t start = i;
      while (i < n && !EndsAtom(static_cast<unsigned char>(s[i]))) ++i;
      append(std::string_view(s + start, i - start), false);
    }
  }
  if (!ok || open.size() != 1 || nodes.empty()) {
    nodes.clear();
    return false;
  }
  return true;
}
