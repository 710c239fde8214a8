#include "figures/figurecopy.h"

#include "figures/enko.h"
#include "figures/moji.h"
#include "figures/sen.h"

#include <typeinfo>

TZukei* TFigureCopier::Copy(const TZukei& figure)
{
    // The kind code names the one class to compare the type with: types
    // compared equal cost two pointers, unequal ones a comparison of names.
    const std::type_info& type = typeid(figure);
    switch (figure.kind) {
    case ZukeiKind::Line:
        if (type == typeid(TSen))
            return blocks_.Make<TSen>(static_cast<const TSen&>(figure));
        break;
    case ZukeiKind::Arc:
        if (type == typeid(TEnko))
            return blocks_.Make<TEnko>(static_cast<const TEnko&>(figure), TBoxAsItStands{});
        break;
    case ZukeiKind::Text:
        if (type == typeid(TMoji))
            return blocks_.Make<TMoji>(static_cast<const TMoji&>(figure), TBoxAsItStands{});
        break;
    default:
        break;
    }
    return figure.Clone();
}
