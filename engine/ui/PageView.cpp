/*
 * Places page i at x = i * width, so moving the content to -i * width brings it into view. Adding,
 * removing and resizing go through layoutPages(), which also puts the view back on the current
 * page. Turning goes through setCurrentPageIndex() (a jump) or scrollToPage() (a glide), and both
 * report through setCurrent(). A released drag chooses its target page and joins the gliding path.
 */
#include "engine/ui/PageView.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kTurnFraction = 0.25f;  // of the width a drag must cover to turn a page
constexpr float kFlickSpeed = 600.0f;   // points per second that turn a page whatever the distance

}  // namespace

std::shared_ptr<PageView> PageView::create(Size viewSize) {
    auto v = std::make_shared<PageView>();
    v->setContentSize(viewSize);
    return v;
}

PageView::PageView() {
    // The base version is named because this class's own setDirection() does not pass a direction
    // on.
    ScrollView::setDirection(ScrollDirection::Horizontal);
    // A swipe past the first or last page gives a little and springs back.
    setBounceEnabled(true);
    setInertiaScrollEnabled(false);
}

void PageView::setDirection(ScrollDirection direction) {
    if (direction != ScrollDirection::Horizontal) log("engine: a page view only turns horizontally");
}

void PageView::setContentSize(Size size) {
    ScrollView::setContentSize(size);
    layoutPages();
}

void PageView::addPage(const NodePtr& page) { insertPage(page, pages_.size()); }

void PageView::insertPage(const NodePtr& page, size_t index) {
    if (!page || page->getParent()) return;
    index = std::min(index, pages_.size());
    pages_.insert(pages_.begin() + long(index), page);
    getInnerContainer()->addChild(page);
    // Inserting before the current page keeps the same page in view.
    if (pages_.size() > 1 && index <= current_) ++current_;
    layoutPages();
}

void PageView::removePage(size_t index) {
    if (index >= pages_.size()) return;
    NodePtr page = pages_[index];
    pages_.erase(pages_.begin() + long(index));
    page->removeFromParent();
    size_t before = current_;
    if (index < current_) --current_;
    // Removing the last of three pages while on it leaves two, so the index drops from 2 to 1.
    // With no pages left it stays at 0.
    if (current_ >= pages_.size() && current_ > 0) current_ = pages_.size() - 1;
    layoutPages();
    if (current_ != before && callback_) {
        // The copy keeps the function alive while it runs, even if it installs another callback on
        // this view.
        Callback cb = callback_;
        cb(*this);
    }
}

void PageView::removeAllPages() {
    auto pages = std::move(pages_);
    pages_.clear();
    for (auto& p : pages) p->removeFromParent();
    current_ = 0;
    layoutPages();
}

float PageView::pagePosition(size_t index) const { return -float(index) * getContentSize().width; }

void PageView::layoutPages() {
    Size view = getContentSize();
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setContentSize(view);
        pages_[i]->setAnchorPoint(Vec2(0, 0));
        pages_[i]->setPosition(float(i) * view.width, 0);
    }
    // With no pages the content is still one view wide.
    setInnerContainerSize(Size(view.width * float(std::max<size_t>(1, pages_.size())), view.height));
    setAxisPosition(pagePosition(current_));
}

void PageView::setCurrent(size_t index) {
    if (index == current_) return;
    current_ = index;
    if (callback_) {
        Callback cb = callback_;
        cb(*this);
    }
}

void PageView::setCurrentPageIndex(size_t index) {
    if (pages_.empty()) return;
    index = std::min(index, pages_.size() - 1);
    // A glide still running would otherwise move the content away from the page set below.
    stopAutoScroll();
    setAxisPosition(pagePosition(index));
    setCurrent(index);
}

void PageView::scrollToPage(size_t index) {
    if (pages_.empty()) return;
    index = std::min(index, pages_.size() - 1);
    glideTo(pagePosition(index));
    // The page becomes current as the glide starts, so the callback does not wait for the slide to
    // end.
    setCurrent(index);
}

void PageView::onDragReleased(float velocity) {
    if (pages_.empty()) return;
    float width = getContentSize().width;
    // Positive: the content was pulled right, towards the previous page.
    float moved = axisPosition() - pagePosition(current_);
    size_t target = current_;
    // With a width of 400, a drag of -120 passes the limit of 100 and asks for the next page, and
    // so does one of -60 released at -700. A drag of -120 released at +700 asks for both
    // directions, and the view stays on its page.
    bool toNext = moved < -width * kTurnFraction || velocity < -kFlickSpeed;
    bool toPrevious = moved > width * kTurnFraction || velocity > kFlickSpeed;
    if (toNext && !toPrevious && current_ + 1 < pages_.size()) target = current_ + 1;
    else if (toPrevious && !toNext && current_ > 0) target = current_ - 1;
    // When the target is still the current page this glides back to it, and setCurrent() returns
    // without a callback.
    scrollToPage(target);
}

}  // namespace engine
