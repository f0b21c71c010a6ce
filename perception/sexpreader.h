// The S-expression reader behind perception, and the predicate view the
// handlers walk.
//
// A perception message is a run of top-level lists, each a predicate:
// (time (now 43.52))(GS (t 0.00) (pm BeforeKickOff))(HJ (n hj1) (ax 0.00))...
// The reader makes one pass over the text and records every atom and list as
// a node of a flat tree (first child, next sibling). Atoms are views into the
// message text, so the text must outlive the tree; the node storage is reused
// from one message to the next, so a warm reader does not allocate.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

constexpr std::uint32_t kNoNode = UINT32_MAX;

struct SexpNode {
    std::string_view atom;          // the atom's text; empty for a list
    std::uint32_t next = kNoNode;   // next element of the same list
    std::uint32_t child = kNoNode;  // first element of a list
    bool isList = false;
};

// Numbers as the server writes them ("0.00", "-25.70", "2"): a value is a
// number only when the whole atom is one. Non-finite and out-of-range values
// are not numbers.
bool ReadNumber(std::string_view atom, float& value);
bool ReadNumber(std::string_view atom, int& value);

// One predicate: a top-level list whose first atom is its name, followed by
// its parameter list. Parameters are atoms or nested lists; a named parameter
// is a nested list that starts with its name, such as (ax -12.5).
class Predicate {
public:
    // A position in one list of the tree: the list's first element and the
    // current one. At the end when the current element is kNoNode.
    class Iterator {
    public:
        Iterator() = default;
        Iterator& operator++() {
            if (cur != kNoNode) cur = nodes[cur].next;
            return *this;
        }
        bool operator==(const Iterator& other) const { return cur == other.cur; }
        bool operator!=(const Iterator& other) const { return cur != other.cur; }
        bool AtEnd() const { return cur == kNoNode; }
        bool IsList() const { return cur != kNoNode && nodes[cur].isList; }
        const SexpNode& operator*() const { return nodes[cur]; }

    private:
        friend class Predicate;
        Iterator(const SexpNode* n, std::uint32_t f, std::uint32_t c) : nodes(n), first(f), cur(c) {}
        const SexpNode* nodes = nullptr;
        std::uint32_t first = kNoNode;
        std::uint32_t cur = kNoNode;
    };

    Predicate(const SexpNode* nodes, std::uint32_t list);

    std::string_view name;  // empty when the list does not start with an atom

    Iterator begin() const;  // the parameter list
    Iterator end() const;

    // Steps into the nested list at the iterator. True when the element is a
    // list; the iterator is then at that list's first element.
    bool DescentList(Iterator& it) const;
    // Searches the list the iterator is in, from its beginning, for a nested
    // list whose first atom is `key`; on success the iterator points at the
    // first value after the name.
    bool FindParameter(Iterator& it, std::string_view key) const;
    // Reads the value at the iterator without moving. False at the end of the
    // list, for a nested list, or for a number that is not one.
    bool GetValue(const Iterator& it, std::string_view& value) const;
    bool GetValue(const Iterator& it, float& value) const;
    bool GetValue(const Iterator& it, int& value) const;
    // Reads the value at the iterator and, when that succeeds, moves past it.
    template <typename T>
    bool AdvanceValue(Iterator& it, T& value) const {
        if (!GetValue(it, value)) return false;
        ++it;
        return true;
    }
    // FindParameter(key) on a copy of the iterator, then GetValue.
    template <typename T>
    bool GetValue(const Iterator& it, std::string_view key, T& value) const {
        Iterator found = it;
        return FindParameter(found, key) && GetValue(found, value);
    }

private:
    const SexpNode* nodes;
    std::uint32_t params;
};

// The predicate operations run a few hundred times per message, so they are
// defined here where the handlers' calls can be inlined.

inline Predicate::Predicate(const SexpNode* n, std::uint32_t list) : nodes(n), params(n[list].child) {
    if (params != kNoNode && !nodes[params].isList) {
        name = nodes[params].atom;
        params = nodes[params].next;
    }
}

inline Predicate::Iterator Predicate::begin() const { return Iterator(nodes, params, params); }

inline Predicate::Iterator Predicate::end() const { return Iterator(nodes, params, kNoNode); }

inline bool Predicate::DescentList(Iterator& it) const {
    if (!it.IsList()) return false;
    std::uint32_t child = nodes[it.cur].child;
    it = Iterator(nodes, child, child);
    return true;
}

// Parameter names are one to nine letters; comparing them in place beats a
// call to memcmp.
inline bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

inline bool Predicate::FindParameter(Iterator& it, std::string_view key) const {
    for (std::uint32_t i = it.first; i != kNoNode; i = nodes[i].next) {
        if (!nodes[i].isList) continue;
        std::uint32_t head = nodes[i].child;
        if (head == kNoNode || nodes[head].isList || !SameText(nodes[head].atom, key)) continue;
        it = Iterator(nodes, head, nodes[head].next);
        return true;
    }
    return false;
}

inline bool Predicate::GetValue(const Iterator& it, std::string_view& value) const {
    if (it.cur == kNoNode || nodes[it.cur].isList) return false;
    value = nodes[it.cur].atom;
    return true;
}

inline bool Predicate::GetValue(const Iterator& it, float& value) const {
    std::string_view text;
    return GetValue(it, text) && ReadNumber(text, value);
}

inline bool Predicate::GetValue(const Iterator& it, int& value) const {
    std::string_view text;
    return GetValue(it, text) && ReadNumber(text, value);
}

// The predicates of one message, in message order.
class PredicateList {
public:
    class Iterator {
    public:
        Iterator(const SexpNode* n, std::uint32_t c) : nodes(n), cur(c) {}
        Predicate operator*() const { return Predicate(nodes, cur); }
        Iterator& operator++() {
            cur = nodes[cur].next;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return cur != other.cur; }

    private:
        const SexpNode* nodes;
        std::uint32_t cur;
    };

    PredicateList(const SexpNode* n, std::uint32_t f) : nodes(n), first(f) {}
    Iterator begin() const { return Iterator(nodes, first); }
    Iterator end() const { return Iterator(nodes, kNoNode); }
    bool empty() const { return first == kNoNode; }

private:
    const SexpNode* nodes;
    std::uint32_t first;
};

// The nodes of the last message read, in text order.
class SexpNodes {
public:
    SexpNodes(const SexpNode* d, std::size_t n) : nodes(d), count(n) {}
    const SexpNode* begin() const { return nodes; }
    const SexpNode* end() const { return nodes + count; }
    const SexpNode* data() const { return nodes; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const SexpNode& operator[](std::size_t i) const { return nodes[i]; }

private:
    const SexpNode* nodes;
    std::size_t count;
};

class SexpReader {
public:
    // Reads a whole message. Text that is not well-formed as a whole (empty,
    // unbalanced parentheses, an atom outside every list, control bytes) gives
    // false and an empty tree.
    bool Read(std::string_view text);

    // Sizes the storage up front for messages of up to `bytes` bytes nested
    // `depth` deep, so that the first messages do not allocate.
    void Reserve(std::size_t bytes, std::size_t depth);

    SexpNodes Nodes() const { return SexpNodes(storage.data(), count); }
    std::size_t Capacity() const { return storage.size(); }
    // The first top-level list, or kNoNode.
    std::uint32_t First() const { return count == 0 ? kNoNode : 0; }
    PredicateList Predicates() const { return PredicateList(storage.data(), First()); }

private:
    // Grown, never shrunk: a message of n bytes has at most n nodes, so once
    // the largest message has been read no later one needs more room.
    std::vector<SexpNode> storage;
    std::size_t count = 0;
    // For each list still open around the reading position, where the index
    // of the element after it goes. Grown, never shrunk.
    std::vector<std::uint32_t*> open;
};
