#pragma once

#include "graphics/canvas.h"

#include <string>
#include <vector>

namespace brindle::testing {

// A canvas that remembers every drawing call with the state it was made in.
class RecordingCanvas : public Canvas
{
public:
    struct Fill
    {
        Rect rect;
        Color color;
        Transform transform;
    };
    struct TextLine
    {
        int x;
        int y;
        std::u16string text;
        Font font;
        Transform transform;
    };

    void saveState() override { m_stack.push_back(m_state); }
    void restoreState() override
    {
        if (m_stack.empty())
            return;
        m_state = m_stack.back();
        m_stack.pop_back();
    }
    void setWorldTransform(const Transform& transform) override { m_state.transform = transform; }
    Transform worldTransform() const override { return m_state.transform; }
    Color brushColor() const override { return m_state.brush; }
    void setBrushColor(Color color) override { m_state.brush = color; }
    const Font& font() const override { return m_state.font; }
    void setFont(const Font& font) override { m_state.font = font; }
    void fillRect(const Rect& rect) override { fills.push_back({rect, m_state.brush, m_state.transform}); }
    void drawTextLine(int x, int y, std::u16string_view text, const Rect*) override
    {
        lines.push_back({x, y, std::u16string(text), m_state.font, m_state.transform});
    }

    size_t depth() const { return m_stack.size(); }

    std::vector<Fill> fills;
    std::vector<TextLine> lines;

private:
    struct State
    {
        Color brush = clWhite;
        Font font;
        Transform transform;
    };
    State m_state;
    std::vector<State> m_stack;
};

} // namespace brindle::testing
