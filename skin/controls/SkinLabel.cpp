/*
 * Connects the plain skin label to the shared control code: its method table, its bound mouse
 * entry, and a Create that fills the inherited label face from the style before it registers.
 */
#include "skin/controls/SkinLabel.h"

#include <iterator>

#include "runtime/core/Texts.h"
#include "skin/controls/LabelFace.h"

namespace novel::skin {
namespace {

using platform::MethodOf;
using platform::SlotHolds;

constexpr auto& kMethods =
    ControlMethods<SkinLabel, nullptr,
                   nullptr,  // Create
                   MethodOf<SkinLabel, &SkinLabel::Destroy>, MethodOf<SkinLabel, &SkinLabel::SetFrame>,
                   nullptr,   // SetText
                   nullptr>;  // GetText
using L = SkinLabel;
// Slots are 1-based, so a table that ends at kGetText has exactly kGetText entries. The asserts
// fix each null slot and each bound slot at compile time.
static_assert(std::size(kMethods) == L::kGetText && CommonSlotsHold<L>(kMethods));
static_assert(SlotHolds(kMethods, L::kSecondMethod, nullptr) && SlotHolds(kMethods, L::kCreate, nullptr));
static_assert(SlotHolds(kMethods, L::kDestroy, MethodOf<L, &L::Destroy>));
static_assert(SlotHolds(kMethods, L::kSetFrame, MethodOf<L, &L::SetFrame>));
static_assert(SlotHolds(kMethods, L::kSetText, nullptr) && SlotHolds(kMethods, L::kGetText, nullptr));

}  // namespace

std::span<const platform::MethodSlot> SkinLabel::Methods() { return kMethods; }

SkinLabel::SkinLabel() { mouseEntry_ = platform::BindMethod(this, kHandleEvent, 3); }

// The entry must not outlive the label: its host would call a freed object.
SkinLabel::~SkinLabel() { SkinLabel::Destroy(); }

std::string_view SkinLabel::AlreadyCreatedMessage() const { return texts::kLabelAlreadyCreated; }

Text SkinLabel::Create(std::int32_t containerIndex, std::string_view text, const RectF& rect,
                       std::int32_t effect, const LabelStyle& style) {
    if (Text failure = CheckCreate(containerIndex, rect); !failure.empty()) return failure;
    SetLabelFace(face_, text, effect, style.letters);
    // Without a colour in the style, the label takes the colour a default LabelFace starts with.
    face_.colour = style.colour.value_or(LabelFace{}.colour);
    Register(containerIndex, rect);
    RenderAndRedraw();
    return {};
}

}  // namespace novel::skin
