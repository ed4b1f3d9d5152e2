// A doubly linked list of values addressed by POSITION, with the MFC list's members and rules.
#pragma once

#include "platform/mfc/CException.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/Position.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

// Keeps values in doubly linked nodes whose storage comes from blocks of slots owned by the list.
// A POSITION is the address of a node, and nodes do not move, so it stays usable until its element
// is removed. Insertions go through Link, which takes a slot from the free list, and single
// removals go through Unlink, which puts it back. Removing the last element releases the blocks as
// well.
template <class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject
{
    struct Node
    {
        Node* next;
        Node* prev;
        TYPE data;
    };
    // A slot holds either a live node or, while free, the link to the next free slot. The union
    // cannot tell which one is in use, so its constructor and destructor do nothing, and the list
    // itself creates and destroys the nodes.
    union Slot
    {
        Slot() {}
        ~Slot() {}
        Node node;
        Slot* nextFree;
    };

public:
    // Nodes are allocated blockSize at a time and reused after removal.
    explicit CList(INT_PTR blockSize = 10) : m_blockSize(blockSize > 0 ? blockSize : 10) {}
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    // An empty list throws CInvalidArgException.
    TYPE& GetHead() { return NonEmpty(m_head)->data; }
    const TYPE& GetHead() const { return NonEmpty(m_head)->data; }
    TYPE& GetTail() { return NonEmpty(m_tail)->data; }
    const TYPE& GetTail() const { return NonEmpty(m_tail)->data; }

    TYPE RemoveHead()
    {
        Node* node = NonEmpty(m_head);
        // The value is moved out first because Unlink destroys the node and may release the block
        // it lies in.
        TYPE value(std::move(node->data));
        Unlink(node);
        return value;
    }
    TYPE RemoveTail()
    {
        Node* node = NonEmpty(m_tail);
        TYPE value(std::move(node->data));
        Unlink(node);
        return value;
    }

    POSITION AddHead(ARG_TYPE element) { return Link(element, nullptr, m_head); }
    POSITION AddTail(ARG_TYPE element) { return Link(element, m_tail, nullptr); }
    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, ARG_TYPE element)
    {
        if (!position)
            return AddHead(element);
        // When position is the head, node->prev is null, and Link then makes the new node the
        // head.
        Node* node = At(position);
        return Link(element, node->prev, node);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE element)
    {
        if (!position)
            return AddTail(element);
        Node* node = At(position);
        return Link(element, node, node->next);
    }

    void RemoveAll()
    {
        for (Node* node = m_head; node;)
        {
            // The link is read before the node is destroyed. The walk is needed because releasing
            // a block does not run the destructors of the elements in it.
            Node* next = node->next;
            std::destroy_at(node);
            node = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
        // The free slots lie in the blocks released next, so a pointer kept here would dangle.
        m_free = nullptr;
        m_blocks.clear();
    }

    POSITION GetHeadPosition() const { return ToPosition(m_head); }
    POSITION GetTailPosition() const { return ToPosition(m_tail); }

    // The element at position; position moves on to the next (previous) one, null after the last.
    TYPE& GetNext(POSITION& position) { return Advance(position, &Node::next)->data; }
    const TYPE& GetNext(POSITION& position) const { return Advance(position, &Node::next)->data; }
    TYPE& GetPrev(POSITION& position) { return Advance(position, &Node::prev)->data; }
    const TYPE& GetPrev(POSITION& position) const { return Advance(position, &Node::prev)->data; }

    TYPE& GetAt(POSITION position) { return At(position)->data; }
    const TYPE& GetAt(POSITION position) const { return At(position)->data; }
    void SetAt(POSITION position, ARG_TYPE element) { At(position)->data = element; }
    void RemoveAt(POSITION position) { Unlink(At(position)); }

    // The first element equal to value after startAfter (from the head when null), or null.
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        Node* node = startAfter ? At(startAfter)->next : m_head;
        for (; node; node = node->next)
        {
            if (node->data == value)
                return ToPosition(node);
        }
        return nullptr;
    }

    // The position of the index-th element from the head, or null when there is none.
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        Node* node = m_head;
        // The old value of index is tested, so index 2 takes two steps from the head and index 0
        // takes none.
        while (index--)
            node = node->next;
        return ToPosition(node);
    }

private:
    static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* At(POSITION position)
    {
        // Only null is detected. Any other position must come from this list, and its element must
        // still be in it.
        if (!position)
            throw CInvalidArgException();
        return reinterpret_cast<Node*>(position);
    }
    static Node* Advance(POSITION& position, Node* Node::*link)
    {
        Node* node = At(position);
        // The caller's position moves on before the element is used, so a loop may remove the
        // returned element through a copy of the position saved before the call.
        position = ToPosition(node->*link);
        return node;
    }
    static Node* NonEmpty(Node* end)
    {
        if (!end)
            throw CInvalidArgException();
        return end;
    }

    POSITION Link(ARG_TYPE element, Node* prev, Node* next)
    {
        if (!m_free)
            AddBlock();
        Slot* slot = m_free;
        // Read before the node is built, since the node is written over the same memory.
        Slot* nextFree = slot->nextFree;
        Node* node = ::new (&slot->node) Node{next, prev, TYPE(element)};
        // A null prev or next marks an end of the list, and m_head or m_tail is then updated in
        // place of a neighbour's link.
        m_free = nextFree;
        (prev ? prev->next : m_head) = node;
        (next ? next->prev : m_tail) = node;
        ++m_count;
        return ToPosition(node);
    }

    void Unlink(Node* node)
    {
        (node->prev ? node->prev->next : m_head) = node->next;
        (node->next ? node->next->prev : m_tail) = node->prev;
        std::destroy_at(node);
        // The node is a member of the union and so has the same address as its slot. The slot goes
        // to the front of the free list and is the first to be reused.
        Slot* slot = reinterpret_cast<Slot*>(node);
        slot->nextFree = m_free;
        m_free = slot;
        if (--m_count == 0)
            RemoveAll();
    }

    void AddBlock()
    {
        m_blocks.push_back(std::make_unique<Slot[]>(static_cast<size_t>(m_blockSize)));
        Slot* block = m_blocks.back().get();
        // Runs from the last slot to the first so that slots are handed out in address order: with
        // 10 slots, slot 9 is pushed first and slot 0 ends up in front.
        for (INT_PTR i = m_blockSize; i-- > 0;)
        {
            block[i].nextFree = m_free;
            m_free = &block[i];
        }
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
    Slot* m_free = nullptr;
    INT_PTR m_blockSize;
    // Growing this vector moves only the owning pointers; the slots stay where they are, which
    // keeps node links and positions valid.
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
};
