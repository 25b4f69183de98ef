/*
 * Turns the font window's control values into the WatermarkTextStyle that OK stores, and lists
 * that style as the section's key–value pairs in write order. StyleFromChoices takes the face from
 * FaceChoice and applies the range checks last; FontSettingsEntries then formats each field for
 * the settings file.
 */
#include "fontwindow/font_settings_rules.h"

#include "base/settings_values.h"

std::string FaceChoice(const std::string& faceItem, const std::string& storedFace) {
    return faceItem.empty() ? storedFace : faceItem;
}

WatermarkTextStyle StyleFromChoices(const FontWindowChoices& choices) {
    WatermarkTextStyle style;
    style.face = FaceChoice(choices.faceItem, choices.storedFace);
    style.size = NumberFromText(choices.sizeItem);
    style.textColour = choices.textColour;
    style.style = NumberFromText(choices.storedStyleText);
    // Buttons 0..3 map to codes 1..4, so the third button (2) gives 3. With none checked (-1), the
    // number read from the stored text stands.
    if (choices.checkedStyle >= 0 && choices.checkedStyle <= 3)
        style.style = choices.checkedStyle + 1;
    style.strikeout = choices.strikeout;
    style.underline = choices.underline;
    style.glow = choices.glow;
    style.shadow = choices.shadow;
    style.glowColour = choices.glowColour;
    style.shadowColour = choices.shadowColour;
    // The range checks run after every field is set, so they cover a size of 0 from an empty item
    // and a style taken from either the stored text or a button.
    style.size = FontSizeInRange(style.size);
    style.style = FontStyleInRange(style.style);
    return style;
}

// The entries come back in the order they are written, and OK writes them one key at a time in
// that order.
std::vector<SettingsEntry> FontSettingsEntries(const WatermarkTextStyle& style) {
    return {
        {"字体名称", style.face},
        {"字体大小", NumberText(style.size)},
        {"文字颜色", ColourText(style.textColour)},
        {"字体字型", NumberText(style.style)},
        {"删除线", FlagText(style.strikeout)},
        {"下划线", FlagText(style.underline)},
        {"光晕字", FlagText(style.glow)},
        {"阴影字", FlagText(style.shadow)},
        {"光晕颜色", ColourText(style.glowColour)},
        {"阴影颜色", ColourText(style.shadowColour)},
    };
}
