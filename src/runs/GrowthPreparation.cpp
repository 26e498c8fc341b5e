/*
 * Readies an embryo to grow from the built-in ancestor or from a chosen file. When ancestorChoice
 * is 1, findDefaultAncestor must have filled defaultAncestorPath before prepareEmbryo reads from
 * it.
 */
#include "runs/GrowthPreparation.h"

#include "model/TextError.h"
#include "model/embryos.h"
#include "runs/AncestorSearch.h"
#include "runs/GrowthSettings.h"

const char* const defaultAncestorName = "indexed_icosa";

void findDefaultAncestor(GrowthSettings& settings, StatusSink* status)
{
    // Any value other than 1 counts as a chosen file, matching the else branch in prepareEmbryo.
    if (settings.ancestorChoice != 1)
        return;
    findAncestorFile(defaultAncestorName, settings.baseFolder, settings.defaultAncestorPath, status);
    if (settings.defaultAncestorPath.empty())
        throw TextError("default ancestor file not find");
}

int prepareEmbryo(embryos& embryo, const GrowthSettings& settings, AncestorQuestion& question)
{
    if (!embryo.prepareGrowth())
        return 0;
    if (settings.ancestorChoice == 1)
        embryo.readDefaultAncestor(settings.defaultAncestorPath);
    else
        embryo.readAncestor(settings.ancestorPath, question);
    return 1;
}
