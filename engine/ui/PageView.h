// A page view: horizontal pages the size of the view, side by side. A swipe turns one
// page (a drag of a quarter of the width, or a flick), a shorter drag springs back, and
// code can turn to a page with or without the animation. The current page is the one
// the view is on or turning to; the owner hears of every change of it. A page is a
// plain node made the view's size; put its content in it.
#pragma once

#include "engine/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class PageView : public ScrollView {
public:
    using Callback = std::function<void(PageView&)>;

    static std::shared_ptr<PageView> create(Size viewSize);
    PageView();
    const char* kindName() const override { return "PageView"; }

    // Pages run horizontally only; other directions are ignored.
    void setDirection(ScrollDirection direction) override;
    void setContentSize(Size size) override;

    // The page is given the view's size and placed in its slot.
    void addPage(const NodePtr& page);
    void insertPage(const NodePtr& page, size_t index);
    void removePage(size_t index);
    void removeAllPages();
    const std::vector<NodePtr>& getPages() const { return pages_; }
    size_t getPageCount() const { return pages_.size(); }
    NodePtr getPage(size_t index) const { return index < pages_.size() ? pages_[index] : nullptr; }

    size_t getCurrentPageIndex() const { return current_; }
    // Turns to the page at once (clamped to the pages there are).
    void setCurrentPageIndex(size_t index);
    // Turns to the page with the sliding animation.
    void scrollToPage(size_t index);
    // Called whenever the current page changes, by a swipe or by code.
    void setPageChangedCallback(Callback callback) { callback_ = std::move(callback); }

protected:
    void onDragReleased(float velocity) override;

private:
    void layoutPages();
    void setCurrent(size_t index);
    float pagePosition(size_t index) const;

    std::vector<NodePtr> pages_;
    size_t current_ = 0;
    Callback callback_;
};

using PageViewPtr = std::shared_ptr<PageView>;

}  // namespace engine
