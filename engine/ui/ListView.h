// A list view: a scroll view whose content is a run of items laid out one after the
// other, top down (vertical) or left to right (horizontal), with a margin between
// them and each centred across the list. Rows of several columns are items that hold
// their cells. An item's size is its content size times its scale; a list whose items
// change size lays itself out again on refreshView(). Scrolling and touches are the
// scroll view's.
#pragma once

#include "engine/ui/ScrollView.h"

#include <memory>
#include <vector>

namespace engine {

class ListView : public ScrollView {
public:
    static std::shared_ptr<ListView> create(Size viewSize, ScrollDirection direction = ScrollDirection::Vertical);
    const char* kindName() const override { return "ListView"; }

    void setDirection(ScrollDirection direction) override;
    void setContentSize(Size size) override;
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }

    void pushBackCustomItem(const NodePtr& item);
    // At `index` (clamped to the end).
    void insertCustomItem(const NodePtr& item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    const std::vector<NodePtr>& getItems() const { return items_; }
    NodePtr getItem(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    // -1 when the node is not an item of this list.
    long getIndex(const Node* item) const;
    size_t getItemCount() const { return items_.size(); }

    // Lays the items out again (after they changed size).
    void refreshView();

private:
    std::vector<NodePtr> items_;
    float margin_ = 0;
};

using ListViewPtr = std::shared_ptr<ListView>;

}  // namespace engine
