/*
 * Keeps a run of items in two places at once: items_ holds their order, and the scroll view's
 * inner container holds them as children. Adding, removing, resizing, turning the list or changing
 * the margin ends in refreshView(), which drops items whose parent is no longer the container,
 * measures the rest, sizes the container and then places them.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Size itemSize(const Node& n) {
    // The absolute scale lets a mirrored item (negative scale) still take up a positive length.
    Size s = n.getContentSize();
    return Size(s.width * std::fabs(n.getScaleX()), s.height * std::fabs(n.getScaleY()));
}

}  // namespace

std::shared_ptr<ListView> ListView::create(Size viewSize, ScrollDirection direction) {
    auto v = std::make_shared<ListView>();
    // The base version is called so that nothing is laid out yet; setContentSize() below does the
    // first layout.
    v->ScrollView::setDirection(direction);
    v->setContentSize(viewSize);
    return v;
}

void ListView::setDirection(ScrollDirection direction) {
    ScrollView::setDirection(direction);
    refreshView();
}

void ListView::setContentSize(Size size) {
    ScrollView::setContentSize(size);
    refreshView();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    refreshView();
}

void ListView::pushBackCustomItem(const NodePtr& item) { insertCustomItem(item, items_.size()); }

void ListView::insertCustomItem(const NodePtr& item, size_t index) {
    // A null item, or one that already has a parent, is ignored, so an item cannot enter two lists
    // or the same list twice.
    if (!item || item->getParent()) return;
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + long(index), item);
    getInnerContainer()->addChild(item);
    refreshView();
}

void ListView::removeItem(size_t index) {
    if (index >= items_.size()) return;
    // This copy keeps the node alive after the erase drops the list's own reference.
    NodePtr item = items_[index];
    items_.erase(items_.begin() + long(index));
    item->removeFromParent();
    refreshView();
}

void ListView::removeLastItem() {
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    auto items = std::move(items_);
    items_.clear();
    for (auto& item : items) item->removeFromParent();
    refreshView();
}

long ListView::getIndex(const Node* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return long(i);
    return -1;
}

void ListView::refreshView() {
    // Items removed behind the list's back (removeFromParent on an item) leave the run.
    Node* container = getInnerContainer();
    std::erase_if(items_, [&](const NodePtr& n) { return n->getParent() != container; });
    bool vertical = getDirection() == ScrollDirection::Vertical;
    float total = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        Size s = itemSize(*items_[i]);
        // The margin goes before each item but the first: three items 50 high with a margin of 10
        // total 170.
        total += (vertical ? s.height : s.width) + (i ? margin_ : 0);
    }
    Size view = getContentSize();
    setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
    // Read back from the scroll view, so the items are placed against the size it holds.
    Size inner = getInnerContainerSize();
    float cursor = vertical ? inner.height : 0;
    for (auto& item : items_) {
        Size s = itemSize(*item);
        Vec2 a = item->getAnchorPoint();
        if (vertical) {
            // The anchor is turned into an offset from the item's top edge. With cursor 170,
            // height 50 and a.y 0.5 the item sits at y 145 and the next one starts at 110.
            item->setPosition(inner.width / 2 + (a.x - 0.5f) * s.width, cursor - (1 - a.y) * s.height);
            cursor -= s.height + margin_;
        } else {
            item->setPosition(cursor + a.x * s.width, inner.height / 2 + (a.y - 0.5f) * s.height);
            cursor += s.width + margin_;
        }
    }
}

}  // namespace engine
