/*
 * Defines the shared solid and one-width on-off dashed line styles.
 */
#include "ui/lib/cdrawdefs.h"

namespace VSTGUI {

const CLineStyle kLineSolid;
const CLineStyle kLineOnOffDash(CLineStyle::kLineCapButt, CLineStyle::kLineJoinMiter, 0., {1., 1.});

} // namespace VSTGUI
