#pragma once
// The one container of the system: a doubly linked list of pointers to heap objects that it owns.
// Elements are made on the heap by the caller and handed over on insertion; from then on the list
// releases them, when a node is removed and when the list is destroyed.
//
// OwningList<void> holds untyped memory blocks: it releases each one as plain memory, without
// running any destructor.

#include <cstdint>
#include <new>
#include <type_traits>

template <typename T>
struct ListNode {
  T* data;         // the owned element; may be null
  ListNode* next;  // towards the tail, null at the tail
  ListNode* prev;  // towards the head, null at the head
};

template <typename T>
class OwningList {
 public:
  OwningList() = default;
  OwningList(const OwningList&) = delete;
  OwningList& operator=(const OwningList&) = delete;

  // Releases every element from the tail back to the head, so the tail's element goes first and
  // the head's last. The count is cleared before anything is released.
  ~OwningList() {
    count = 0;
    ListNode<T>* node = tail;
    while (node != nullptr) {
      ListNode<T>* previous = node->prev;
      DeleteNode(node);
      node = previous;
    }
    head = nullptr;
    tail = nullptr;
  }

  // Puts the element before all others.
  void PushFront(T* element) {
    auto* node = new ListNode<T>{element, nullptr, nullptr};
    if (head != nullptr) {
      node->next = head;
      head->prev = node;
    }
    head = node;
    if (tail == nullptr) tail = node;
    ++count;
  }

  // Puts the element after all others.
  void PushBack(T* element) {
    auto* node = new ListNode<T>{element, nullptr, nullptr};
    if (tail != nullptr) {
      tail->next = node;
      node->prev = tail;
    }
    tail = node;
    if (head == nullptr) head = node;
    ++count;
  }

  // Unlinks a node of this list and deletes it with its element.
  void Remove(ListNode<T>* node) {
    if (node == tail) tail = node->prev;
    if (node == head) head = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    if (node->prev != nullptr) node->prev->next = node->next;
    DeleteNode(node);
    --count;
  }

  ListNode<T>* head = nullptr;  // the first node, null when the list is empty
  ListNode<T>* tail = nullptr;  // the last node, null when the list is empty
  std::int32_t count = 0;       // the number of nodes

 private:
  // Deletes the node's element, when it has one, and then the node.
  static void DeleteNode(ListNode<T>* node) {
    if (node->data != nullptr) {
      if constexpr (std::is_void_v<T>) {
        ::operator delete(node->data);
      } else {
        delete node->data;
      }
    }
    delete node;
  }
};
