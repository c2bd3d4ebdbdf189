/*
 * Holds the layout tables of variant coding: criteria with their values, forbidden combinations,
 * and the characteristics whose addresses depend on the variant. Most tables are plain lists of
 * params and members. VAR_CRITERION needs a parse function of its own, because its open list of
 * names is followed by keywords that look like names.
 */
#include "a2l_variant_coding.h"

namespace A2L
{

namespace
{

// Value names run up to the first identifier that starts one of the criterion's own members.
LayoutField criterionValueNames()
{
    // An unbounded run of identifiers would take VAR_MEASUREMENT for one more value. So each word
    // is peeked at before it is consumed: in "Sedan Estate VAR_MEASUREMENT S_CAR" two names are
    // stored, and the keyword is left for the member list.
    return {&layout_detail::a2lFieldObject<&VAR_CRITERION::valueNames>, [](Object& owner, Context& context)
            {
                auto& names = static_cast<VAR_CRITERION&>(owner).valueNames;
                while (context.atIdent())
                {
                    const std::string_view text = context.peekKeyword();
                    // Must name each member of VAR_CRITERION that starts without "/begin"; one
                    // added to the table only would be read as a value name.
                    if (text == "VAR_MEASUREMENT" || text == "VAR_SELECTION_CHARACTERISTIC")
                        break;
                    names.append().parse(context);
                }
                // Also reached when no name was read, so an empty list is accepted here.
                return true;
            }};
}

} // namespace

const Layout& VAR_ADDRESS::layout()
{
    static const Layout layout = Layout::block(kTypeCode, {repeated<&VAR_ADDRESS::addresses>()}, {},
                                               LayoutOptions().noBlankAfterKeyword().expectEndAlways());
    return layout;
}

const Layout& VAR_CHARACTERISTIC::layout()
{
    // The plain repeated list is enough here, since VAR_ADDRESS is a block and its "/begin" ends
    // the run of names.
    static const Layout layout = Layout::block(
        kTypeCode, {param<&VAR_CHARACTERISTIC::name>(), repeated<&VAR_CHARACTERISTIC::criterionNames>()},
        {A2L::member<&VAR_CHARACTERISTIC::address>()}, LayoutOptions().noBlankAfterKeyword());
    return layout;
}

const Layout& VAR_MEASUREMENT::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&VAR_MEASUREMENT::name>()});
    return layout;
}

// A new name starts a line of its own, one level deeper than the keyword.
const Layout& VAR_SELECTION_CHARACTERISTIC::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&VAR_SELECTION_CHARACTERISTIC::name>()},
                                                LayoutOptions().noBlankAfterKeyword());
    return layout;
}

const Layout& VAR_CRITERION::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&VAR_CRITERION::name>(), param<&VAR_CRITERION::longIdentifier>(), criterionValueNames()},
        {A2L::member<&VAR_CRITERION::measurement>(), A2L::member<&VAR_CRITERION::selectionCharacteristic>()});
    return layout;
}

const Layout& VAR_FORBIDDEN_COMB::CRITERION::layout()
{
    // A record has no keyword and so no type code; the pairs simply follow one another, as in "Car
    // Sedan Gear Manual", which gives two.
    static const Layout layout = Layout::record({param<&CRITERION::name>(), param<&CRITERION::value>()});
    return layout;
}

const Layout& VAR_FORBIDDEN_COMB::layout()
{
    static const Layout layout = Layout::block(kTypeCode, {repeated<&VAR_FORBIDDEN_COMB::combination>()}, {},
                                               LayoutOptions().expectEndAlways());
    return layout;
}

const Layout& VAR_NAMING::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&VAR_NAMING::scheme>()});
    return layout;
}

const Layout& VAR_SEPARATOR::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&VAR_SEPARATOR::separator>()});
    return layout;
}

const Layout& VARIANT_CODING::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode, {},
        {A2L::member<&VARIANT_CODING::characteristics>(), A2L::member<&VARIANT_CODING::criteria>(),
         A2L::member<&VARIANT_CODING::forbiddenCombinations>(), A2L::member<&VARIANT_CODING::naming>(),
         A2L::member<&VARIANT_CODING::separator>()});
    return layout;
}

} // namespace A2L
