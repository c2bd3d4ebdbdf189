#include "project_itemviews.h"

ProjectItemViews& projectItemViews()
{
    static ProjectItemViews views;
    return views;
}
