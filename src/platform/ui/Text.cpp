/*
 * Exposes the label's fields and builds its coloured runs, parsing tags only when rich text is on;
 * empty text gives no runs.
 */
#include "platform/ui/Text.h"

namespace engine {

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    Field(v, "text", text_);
    Field(v, "fontSize", fontSize_);
    Field(v, "alignment", alignment_);
    Field(v, "richText", richText_);
}

std::vector<TextRun> Text::runs() const {
    if (richText_) return ParseRichText(text_, color());
    if (text_.empty()) return {};
    return {TextRun{text_, color()}};
}

}  // namespace engine
