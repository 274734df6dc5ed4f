// Easing curves of the tweening library: progress t in [0, 1] to eased progress (0 at 0, 1 at
// 1; the back and elastic curves overshoot in between). Default stands for the library's
// default ease, which is OutQuad unless Tween::SetDefaultEase changes it.
#pragma once

namespace engine {

enum class Ease {
    Default,
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Eased progress; t is clamped to [0, 1]. Default evaluates as OutQuad.
float EaseValue(Ease ease, float t);

}  // namespace engine
