/*
 * Hands the parent to QObject; the launch hook does no work.
 */
#include "AppDelegate.h"

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
{
}

void AppDelegate::applicationDidFinishLaunching()
{
}
