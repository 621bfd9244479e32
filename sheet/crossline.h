#pragma once

namespace pelimo {

// Whatever holds the choice of dotted cross guide lines in writing boxes: the main window's
// radio group, or an option of the command line. Read anew at every box opening, so that a
// change shows at the next drawing. Item 0 draws the guide lines; anything else draws none.
class CrossLineChoice {
public:
    virtual ~CrossLineChoice() = default;
    virtual int crossLineItemIndex() const = 0;
};

class FixedCrossLine : public CrossLineChoice {
public:
    explicit FixedCrossLine(int itemIndex) : m_itemIndex(itemIndex) {}
    int crossLineItemIndex() const override { return m_itemIndex; }

private:
    int m_itemIndex;
};

} // namespace pelimo
